// Fixtures shared by the tests: post trees in temporary folders and raw file bytes.
#pragma once

#include "links.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <unistd.h>

namespace testutil {

// Writes bytes to a file, creating its folders; fails the test on error.
void writeBytes(const QString &path, const QByteArray &bytes);
QByteArray readBytes(const QString &path);
// Makes postDir/<first 8 of id>/<id>.txt holding UTF-8 text without a byte-order mark,
// for tests run under the UTF-8 code page. Returns the file's path.
QString makePost(const QString &postDir, const QString &id, const QByteArray &bytes);
// The parts of a text that runs (links or tags) cover, in order.
QStringList coveredTexts(const QString &text, const QList<links::Link> &runs);
// Makes empty folders postDir/<name> for each name.
void makeFolders(const QString &postDir, const QStringList &names);
// The entries of a folder, hidden ones included, sorted.
QStringList entriesOf(const QString &folder);
// The path of a file in tests/data.
QString dataFile(const QString &name);
// The message of the NobriskError that action raises, or "(no error)": how every test checks
// an error message.
QString errorOf(const std::function<void()> &action);
// Leaves a socket file at path (bound, then closed); false when that fails.
bool makeSocketFile(const QString &path);

struct Run
{
    int exitCode = -1;
    QByteArray output;
};
// Runs the running test program again as the unprivileged user nobody with the given arguments
// (a test function's name runs that function alone), for tests of permissions that root would
// pass by. Nothing when that user cannot run it here: no setpriv, or the program or the
// temporary folder out of that user's reach.
std::optional<Run> runAsNobody(const QStringList &arguments);

} // namespace testutil

// For a test of permissions that root would pass by: run as root, the test function runs again
// as nobody and its result is this run's (skipped when nobody cannot run it); otherwise the
// test goes on.
#define NOBRISK_RERUN_AS_NOBODY_IF_ROOT()                                                                              \
    do {                                                                                                               \
        if (::geteuid() == 0) {                                                                                        \
            const std::optional<testutil::Run> run =                                                                   \
                testutil::runAsNobody({QString::fromLatin1(QTest::currentTestFunction())});                            \
            if (!run)                                                                                                  \
                QSKIP("no unprivileged user can run this program here");                                               \
            QVERIFY2(run->exitCode == 0, run->output.constData());                                                     \
            return;                                                                                                    \
        }                                                                                                              \
    } while (false)

namespace testutil {

} // namespace testutil
