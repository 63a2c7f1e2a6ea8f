// The crash test's writer: writes posts and Settings.ini through the program's writers, version
// after version, until it is killed. Usage: crashwriter <folder> <first version>
#include "crashtexts.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 3)
        return 2;
    store::SetAnsiCodePage("UTF-8");
    const QString dir = QString::fromLocal8Bit(argv[1]);
    const QString postDir = dir + QStringLiteral("/Posts");
    const QString iniPath = dir + QStringLiteral("/Settings.ini");
    std::puts("writing");
    std::fflush(stdout);
    for (qint64 version = QByteArray(argv[2]).toLongLong();; ++version) {
        const QString id = crashtexts::postIdOf(int(version % crashtexts::PostCount));
        store::WritePost(store::PostFileOf(postDir, id),
                         crashtexts::postLines(int(version % crashtexts::PostCount), version));
        if (version % 2 == 0)
            settings::WriteSettings(iniPath, crashtexts::settingsOf(version));
        else
            settings::WriteDraft(iniPath, crashtexts::draftLines(version));
    }
}
