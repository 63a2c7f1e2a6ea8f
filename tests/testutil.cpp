/*
 * Helpers that the tests share: they write and read raw file bytes, lay out post files and folders
 * under a post tree, list a folder's entries, capture a NobriskError's message, leave socket files
 * and run the test program again as the user nobody. writeBytes and makeFolders fail the current
 * test through QtTest macros. Those macros return only from the helper, so the calling test
 * function goes on after a failure.
 */
#include "testutil.h"

#include "errors.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace testutil {

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QVERIFY2(QDir().mkpath(QFileInfo(path).absolutePath()), qPrintable(path));
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray readBytes(const QString &path)
{
    QFile file(path);
    // A missing or unreadable file gives an empty array, the same as an empty file.
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

QString makePost(const QString &postDir, const QString &id, const QByteArray &bytes)
{
    // An ID "abcdefghij" lands in postDir/abcdefgh/abcdefghij.txt; an ID shorter than eight
    // characters names its folder in full.
    const QString path = postDir + u'/' + id.left(8) + u'/' + id + QStringLiteral(".txt");
    writeBytes(path, bytes);
    return path;
}

QStringList coveredTexts(const QString &text, const QList<links::Link> &runs)
{
    QStringList texts;
    for (const links::Link &run : runs)
        texts.append(text.mid(run.start, run.length));
    return texts;
}

void makeFolders(const QString &postDir, const QStringList &names)
{
    for (const QString &name : names)
        QVERIFY(QDir().mkpath(postDir + u'/' + name));
}

QString dataFile(const QString &name)
{
    return QStringLiteral(NOBRISK_TEST_DATA "/") + name;
}

QStringList entriesOf(const QString &folder)
{
    QStringList entries = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    entries.sort();
    return entries;
}

QString errorOf(const std::function<void()> &action)
{
    // Only NobriskError is caught; any other exception reaches the test itself.
    try {
        action();
    } catch (const NobriskError &error) {
        return error.message();
    }
    return QStringLiteral("(no error)");
}

bool makeSocketFile(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path must also hold the terminating zero, so a path that fills it exactly is refused.
    if (size_t(name.size()) >= sizeof address.sun_path)
        return false;
    qstrcpy(address.sun_path, name.constData());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    // Binding is what creates the file; closing the descriptor afterwards leaves it in place.
    const bool bound = fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    ::close(fd);
    return bound;
}

std::optional<Run> runAsNobody(const QStringList &arguments)
{
    const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
    if (setpriv.isEmpty())
        return std::nullopt;
    const QStringList asNobody{QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                               QStringLiteral("--clear-groups")};
    const QString program = QCoreApplication::applicationFilePath();
    // The program must be runnable and the temporary folder writable by that user.
    const QStringList reachable{QStringLiteral("sh"), QStringLiteral("-c"),
                                QStringLiteral("test -x \"$0\" && test -w \"$1\""), program, QDir::tempPath()};
    // A trial run as that user checks its reach first, so a lack of access gives nothing rather
    // than a failed run.
    if (QProcess::execute(setpriv, asNobody + reachable) != 0)
        return std::nullopt;
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(setpriv, asNobody + QStringList{program} + arguments);
    // After sixty seconds the run counts as exit code -1, with a note added to its output.
    if (!process.waitForFinished(60000))
        return Run{-1, process.readAll() + "\n(timed out)"};
    // A crash also counts as -1; the output holds stdout and stderr merged.
    return Run{process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, process.readAll()};
}

} // namespace testutil
