// The post folder's watcher on its own: writes in place, the program's own writes, day folders
// coming and going, the post folder coming back, and the stamp check where nothing is watched.
#include "postwatcher.h"
#include "store.h"
#include "testutil.h"
#include "windowfixture.h"

#include <QDir>
#include <QSignalSpy>
#include <QTest>

#include <fcntl.h>
#include <memory>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace testutil;

namespace {

const QString Day = QStringLiteral("20240303");
const QString Newest = QStringLiteral("20240303120000.txt");
const QString Older = QStringLiteral("20240303100000.txt");

// Writes the bytes into the file as a shell's > or >> does: in place, the file keeping its inode.
void writeInPlace(const QString &path, const QByteArray &bytes, int mode)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | mode);
    QVERIFY(fd >= 0);
    QCOMPARE(::write(fd, bytes.constData(), size_t(bytes.size())), ssize_t(bytes.size()));
    QCOMPARE(::close(fd), 0);
}

using DayChanges = QList<PostWatcher::DayChange>;

} // namespace

class tst_PostWatcher : public WindowTest
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void writeInPlace_reported_data();
    void writeInPlace_reported();
    void checkNow_seesWhatWaits();
    void ownWrites_noReport_data();
    void ownWrites_noReport();
    void dayFolders_arriveBelowBetweenAbove();
    void postDir_appears_data();
    void postDir_appears();
    void withoutInotify_stampCheck();

private:
    QString dayDir(const QString &day = Day) const { return postDir() + u'/' + day; }
    QString file(const QString &name) const { return dayDir() + u'/' + name; }
    // Watches the post folder and loads every day folder in it.
    void start(PostWatcher &watcher) const;

    std::unique_ptr<PostWatcher> m_watcher;
};

void tst_PostWatcher::init()
{
    WindowTest::init();
    writeBytes(file(Newest), "newest");
    writeBytes(file(Older), "older");
    m_watcher = std::make_unique<PostWatcher>(nullptr);
}

void tst_PostWatcher::cleanup()
{
    m_watcher.reset();
    WindowTest::cleanup();
}

void tst_PostWatcher::start(PostWatcher &watcher) const
{
    const QStringList days = store::ListDayFoldersIfAny(postDir());
    watcher.reset(postDir(), days);
    for (const QString &day : days)
        watcher.dayLoaded(day, store::ListPostFiles(day));
}

void tst_PostWatcher::writeInPlace_reported_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("mode");

    QTest::newRow("rewritten (>)") << QByteArray("rewritten") << int(O_TRUNC);
    QTest::newRow("appended (>>)") << QByteArray(", more") << int(O_APPEND);
    QTest::newRow("same bytes, same size") << QByteArray("newest") << int(O_TRUNC);
}

// One report, through the event loop, naming the file as changed and nothing else.
void tst_PostWatcher::writeInPlace_reported()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, mode);
    QVERIFY(m_watcher->seesWritesInPlace());
    // The stamp's time must move even where the clock of file times is coarse.
    const timespec past[2] = {{1000, 0}, {1000, 0}};
    QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(file(Newest)).constData(), past, 0), 0);
    start(*m_watcher);
    QSignalSpy changed(m_watcher.get(), &PostWatcher::changed);
    writeInPlace(file(Newest), bytes, mode);
    QTRY_COMPARE(changed.count(), 1);
    const auto days = changed.at(0).at(0).value<DayChanges>();
    QCOMPARE(days.size(), 1);
    QCOMPARE(days.at(0).folder, dayDir());
    QCOMPARE(days.at(0).listed, QStringList({file(Older), file(Newest)}));
    QCOMPARE(days.at(0).changes.changed, QStringList{Newest});
    QCOMPARE(days.at(0).changes.added, QStringList());
    QCOMPARE(days.at(0).changes.removed, QStringList());
}

// A write that no event loop has seen yet is handed over before checkNow() returns.
void tst_PostWatcher::checkNow_seesWhatWaits()
{
    start(*m_watcher);
    QSignalSpy changed(m_watcher.get(), &PostWatcher::changed);
    writeInPlace(file(Older), "older, and more", O_TRUNC);
    writeBytes(file(QStringLiteral("20240303130000.txt")), "new");
    m_watcher->checkNow();
    QCOMPARE(changed.count(), 1);
    const auto days = changed.at(0).at(0).value<DayChanges>();
    QCOMPARE(days.size(), 1);
    QCOMPARE(days.at(0).changes.changed, QStringList{Older});
    QCOMPARE(days.at(0).changes.added, QStringList{"20240303130000.txt"});
    // Handed over once: the moment of collecting finds nothing left.
    m_watcher->applyNow();
    QCOMPARE(changed.count(), 1);
}

void tst_PostWatcher::ownWrites_noReport_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes"); // empty: the file is removed
    QTest::addColumn<QStringList>("listedAfter");

    QTest::newRow("saved in place") << Newest << QByteArray("saved") << QStringList{Older, Newest};
    QTest::newRow("a new post") << QStringLiteral("20240303110000.txt") << QByteArray("posted")
                                << QStringList{Older, "20240303110000.txt", Newest};
    QTest::newRow("deleted") << Older << QByteArray() << QStringList{Newest};
}

// The program's own post, save and delete make no report; the listing follows them, as the next
// foreign change shows.
void tst_PostWatcher::ownWrites_noReport()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, listedAfter);
    start(*m_watcher);
    QSignalSpy changed(m_watcher.get(), &PostWatcher::changed);
    if (bytes.isEmpty())
        QVERIFY(QFile::remove(file(name)));
    else
        store::WritePost(file(name), {QString::fromUtf8(bytes)});
    m_watcher->ownWrite(file(name));
    m_watcher->checkNow();
    m_watcher->applyNow();
    QCOMPARE(changed.count(), 0);

    writeBytes(file(QStringLiteral("20240303140000.txt")), "theirs");
    m_watcher->checkNow();
    QCOMPARE(changed.count(), 1);
    const auto days = changed.at(0).at(0).value<DayChanges>();
    QCOMPARE(days.at(0).changes.added, QStringList{"20240303140000.txt"});
    QCOMPARE(days.at(0).changes.changed, QStringList());
    QCOMPARE(days.at(0).changes.removed, QStringList());
    QStringList listed;
    for (const QString &each : listedAfter + QStringList{"20240303140000.txt"})
        listed.append(file(each));
    std::sort(listed.begin(), listed.end());
    QCOMPARE(days.at(0).listed, listed);
}

// Every day folder that comes is in the reported listing, wherever it lies.
void tst_PostWatcher::dayFolders_arriveBelowBetweenAbove()
{
    writeBytes(dayDir(QStringLiteral("20240301")) + QStringLiteral("/20240301120000.txt"), "first");
    start(*m_watcher);
    QCOMPARE(m_watcher->dayFolders(), QStringList({dayDir("20240301"), dayDir()}));
    QSignalSpy changed(m_watcher.get(), &PostWatcher::changed);
    QSignalSpy listed(m_watcher.get(), &PostWatcher::dayFoldersChanged);
    for (const char *day : {"20240201", "20240302", "20240305"})
        QVERIFY(QDir().mkdir(dayDir(QString::fromLatin1(day))));
    QTRY_COMPARE(listed.count(), 1);
    const QStringList all{dayDir("20240201"), dayDir("20240301"), dayDir("20240302"), dayDir(), dayDir("20240305")};
    QCOMPARE(listed.at(0).at(0).toStringList(), all);
    QCOMPARE(m_watcher->dayFolders(), all);
    // Folders that came hold no change of a loaded folder's files.
    QCOMPARE(changed.count(), 0);

    // A day folder that a load takes is no news; one removed is.
    m_watcher->dayLoaded(dayDir("20240302"), {});
    QVERIFY(QDir(dayDir("20240201")).removeRecursively());
    m_watcher->checkNow();
    QCOMPARE(listed.count(), 2);
    QCOMPARE(listed.at(1).at(0).toStringList(), all.mid(1));
}

void tst_PostWatcher::postDir_appears_data()
{
    QTest::addColumn<bool>("missingAtStart");
    QTest::newRow("missing at the start") << true;
    QTest::newRow("removed, then back") << false;
}

// A post folder that is not there is looked for; once it is, it is watched again.
void tst_PostWatcher::postDir_appears()
{
    QFETCH(bool, missingAtStart);
    QSignalSpy appeared(m_watcher.get(), &PostWatcher::postDirAppeared);
    QSignalSpy changed(m_watcher.get(), &PostWatcher::changed);
    if (missingAtStart)
        QVERIFY(QDir(postDir()).removeRecursively());
    start(*m_watcher);
    if (!missingAtStart) {
        QVERIFY(QDir(postDir()).removeRecursively());
        QTRY_COMPARE(changed.count(), 1);
        const auto days = changed.at(0).at(0).value<DayChanges>();
        QCOMPARE(days.at(0).changes.removed, QStringList({Older, Newest}));
    }
    QVERIFY(QDir().mkpath(dayDir()));
    QTRY_COMPARE(appeared.count(), 1);
    // The folder is watched again: its next day folder is reported.
    QSignalSpy listed(m_watcher.get(), &PostWatcher::dayFoldersChanged);
    QVERIFY(QDir().mkdir(dayDir("20240304")));
    QTRY_VERIFY(!listed.isEmpty());
    QCOMPARE(listed.constLast().at(0).toStringList(), QStringList({dayDir(), dayDir("20240304")}));
    QCOMPARE(appeared.count(), 1);
}

// With no inotify instance left, names coming and going are still seen, and a write in place is
// found by the stamp check.
void tst_PostWatcher::withoutInotify_stampCheck()
{
    rlimit limit;
    QCOMPARE(::getrlimit(RLIMIT_NOFILE, &limit), 0);
    const int lowestFree = ::open("/dev/null", O_RDONLY);
    QVERIFY(lowestFree >= 0);
    ::close(lowestFree);
    rlimit none = limit;
    none.rlim_cur = rlim_t(lowestFree);
    QCOMPARE(::setrlimit(RLIMIT_NOFILE, &none), 0);
    m_watcher = std::make_unique<PostWatcher>(nullptr);
    QCOMPARE(::setrlimit(RLIMIT_NOFILE, &limit), 0);
    QVERIFY(!m_watcher->seesWritesInPlace());

    start(*m_watcher);
    QSignalSpy changed(m_watcher.get(), &PostWatcher::changed);
    writeInPlace(file(Older), "older, changed in place", O_TRUNC);
    m_watcher->checkNow();
    QCOMPARE(changed.count(), 1);
    auto days = changed.at(0).at(0).value<DayChanges>();
    QCOMPARE(days.at(0).changes.changed, QStringList{Older});

    writeBytes(file(QStringLiteral("20240303130000.txt")), "new");
    QTRY_COMPARE(changed.count(), 2);
    days = changed.at(1).at(0).value<DayChanges>();
    QCOMPARE(days.at(0).changes.added, QStringList{"20240303130000.txt"});
    QCOMPARE(days.at(0).changes.changed, QStringList());
}

QTEST_GUILESS_MAIN(tst_PostWatcher)
#include "tst_postwatcher.moc"
