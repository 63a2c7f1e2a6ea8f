// The two-writer test's writer: makes posts through the program's one way of making a post, as
// fast as it can, on a clock that starts at the same second in every writer and moves only
// when the writer waits, so that the writers ask for the same seconds. Prints "made <i> <file>"
// or "failed <i> <message>" for each post. Usage: postwriter <post folder> <writer> <count>;
// it starts when a line arrives on its input.
#include "composer.h"
#include "errors.h"
#include "postwritertexts.h"
#include "store.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 4)
        return 2;
    store::SetAnsiCodePage("UTF-8");
    const QString postDir = QString::fromLocal8Bit(argv[1]);
    const QString writer = QString::fromLocal8Bit(argv[2]);
    const int count = QByteArray(argv[3]).toInt();
    QDateTime clock(QDate(2024, 3, 4), QTime(9, 5, 7));
    std::puts("ready");
    std::fflush(stdout);
    char go[8];
    if (std::fgets(go, sizeof go, stdin) == nullptr)
        return 2;
    for (int i = 0; i < count; ++i) {
        try {
            const QString file = composer::MakePost(
                postDir, postwritertexts::postLines(writer, i), [&] { return clock; },
                [&](int ms) { clock = clock.addMSecs(ms); });
            std::printf("made %d %s\n", i, file.toLocal8Bit().constData());
        } catch (const NobriskError &e) {
            std::printf("failed %d %s\n", i, e.message().toLocal8Bit().constData());
        }
    }
    return 0;
}
