// Which day folders a load takes, in which order, and which sync copies of a post it leaves out.
#include "daywindow.h"
#include "store.h"
#include "testutil.h"

#include <QDate>
#include <QFile>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

namespace {

// Day folders of a post folder, oldest first, by the days from 2024-01-01.
QString dayFolder(int day)
{
    // Day 0 is the first of January. The folder name is "/p/" followed by yyyyMMdd.
    return QStringLiteral("/p/") + QDate(2024, 1, 1).addDays(day).toString(QStringLiteral("yyyyMMdd"));
}

QStringList dayFolders(const QList<int> &days)
{
    QStringList folders;
    for (int day : days)
        folders.append(dayFolder(day));
    // yyyyMMdd names sort in day order, so the result is oldest first.
    std::sort(folders.begin(), folders.end());
    return folders;
}

QStringList sorted(const QSet<QString> &folders)
{
    // A QSet has no order, so it is sorted before use as a listing.
    QStringList list(folders.cbegin(), folders.cend());
    std::sort(list.begin(), list.end());
    return list;
}

} // namespace

// Checks which day folders DayRange shows as days arrive and clicks widen the window, and how sync
// copies named "… (n).txt" are dropped or reported.
class tst_DayWindow : public QObject
{
    Q_OBJECT

private slots:
    void dayRange_startAndClicks_data();
    void dayRange_startAndClicks();
    void dayRange_arrivalsBelowBetweenAbove();
    void dayRange_arrivalsAndClicks_likeAFreshStart_data();
    void dayRange_arrivalsAndClicks_likeAFreshStart();
    void withoutCopies_data();
    void withoutCopies();
    void conflictingCopies_data();
    void conflictingCopies();
};

// Each row gives the folder count, the starting day window, the number shown after the start and
// each later click, and LoadedDays at each step.
void tst_DayWindow::dayRange_startAndClicks_data()
{
    QTest::addColumn<int>("folders");
    QTest::addColumn<int>("dayWindow");
    QTest::addColumn<QList<int>>("shownAfterEachClick");
    QTest::addColumn<QList<int>>("loadedDaysAfterEachClick");

    // With no folders every load runs out: nothing is shown, but LoadedDays counts 1, 2, 3.
    QTest::newRow("none") << 0 << 10 << QList<int>{0, 0, 0} << QList<int>{1, 2, 3};
    QTest::newRow("5") << 5 << 10 << QList<int>{5, 5} << QList<int>{6, 7};
    QTest::newRow("10") << 10 << 10 << QList<int>{10, 10} << QList<int>{11, 12};
    // A window of 10 shows 11 folders, exactly filling this listing. The first click then finds
    // none left and runs out, giving 12.
    QTest::newRow("11") << 11 << 10 << QList<int>{11, 11} << QList<int>{11, 12};
    // The start shows 11. Window 10 widened to 20 adds 10 more, for 21. The next click finds only
    // 4, giving 25 shown, plus one ran-out load for 26.
    QTest::newRow("25") << 25 << 10 << QList<int>{11, 21, 25} << QList<int>{11, 21, 26};
    QTest::newRow("ForDays 0") << 5 << 0 << QList<int>{1, 5} << QList<int>{1, 6};
    // A negative window shows nothing and counts no load. After a click all 5 are shown, and
    // running out makes 6.
    QTest::newRow("ForDays negative") << 5 << -3 << QList<int>{0, 5} << QList<int>{0, 6};
    // Only the third click, with nothing shown, reaches a window that takes 6 folders as a fresh
    // start would.
    QTest::newRow("ForDays negative, far") << 30 << -25 << QList<int>{0, 0, 0, 6} << QList<int>{0, 0, 0, 6};
    // Even with the window three below the qint32 maximum, each click still adds one ran-out load.
    QTest::newRow("near the widest window")
        << 2 << std::numeric_limits<qint32>::max() - 3 << QList<int>{2, 2} << QList<int>{3, 4};
}

// Every click adds the next older folders below the oldest shown, newest first, as the day
// window grew; LoadedDays counts every folder shown and every load that ran out of folders.
void tst_DayWindow::dayRange_startAndClicks()
{
    QFETCH(int, folders);
    QFETCH(int, dayWindow);
    QFETCH(QList<int>, shownAfterEachClick);
    QFETCH(QList<int>, loadedDaysAfterEachClick);

    QList<int> days;
    for (int i = 0; i < folders; ++i)
        days.append(i);
    const QStringList listing = dayFolders(days);
    daywindow::DayRange range;
    QStringList shown = range.start(listing, dayWindow);
    for (qsizetype click = 0; click < shownAfterEachClick.size(); ++click) {
        if (click > 0) {
            const qint32 wider = daywindow::Widened(dayWindow);
            // more returns the added folders newest first. They are reversed so that prepending
            // keeps the shown list oldest first.
            const QStringList added = range.more(listing, dayWindow, wider);
            dayWindow = wider;
            QStringList oldestFirst = added;
            std::reverse(oldestFirst.begin(), oldestFirst.end());
            shown = oldestFirst + shown;
        }
        QCOMPARE(shown, listing.last(shownAfterEachClick.at(click)));
        // shown recomputes the same folders from the listing and the current window.
        QCOMPARE(range.shown(listing, dayWindow), shown);
        QCOMPARE(range.loadedDays(listing), loadedDaysAfterEachClick.at(click));
    }
}

// Only today shown, then last month arrives below it and one day between loaded days: the
// folder between is shown, the month waits for the click, which takes its ten newest days.
void tst_DayWindow::dayRange_arrivalsBelowBetweenAbove()
{
    const int today = 60;
    daywindow::DayRange range;
    QCOMPARE(range.start(dayFolders({today}), 10), dayFolders({today}));
    QList<int> days{today};
    for (int day = 29; day < 59; ++day)
        days.append(day);
    // Arrivals older than the oldest shown folder wait for a click.
    QCOMPARE(range.shown(dayFolders(days), 10), dayFolders({today}));

    // The click takes wider minus the old window, 20 − 10 = 10 folders, from just below today.
    const QStringList added = range.more(dayFolders(days), 10, 20);
    QCOMPARE(added, QStringList({dayFolder(58), dayFolder(57), dayFolder(56), dayFolder(55), dayFolder(54),
                                 dayFolder(53), dayFolder(52), dayFolder(51), dayFolder(50), dayFolder(49)}));
    days += {59, 62, 10};
    // Days 59 and 62 appear because they are newer than the oldest shown, 49. Day 10 does not.
    QCOMPARE(range.shown(dayFolders(days), 20), dayFolders({49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, today, 62}));
    // The next click continues just below 49, not at the far older day 10.
    QCOMPARE(range.more(dayFolders(days), 20, 30).constFirst(), dayFolder(48));
}

void tst_DayWindow::dayRange_arrivalsAndClicks_likeAFreshStart_data()
{
    QTest::addColumn<quint32>("seed");
    // Fixed seeds make each random run repeatable.
    for (quint32 seed = 1; seed <= 40; ++seed)
        QTest::addRow("seed %u", seed) << seed;
}

// A feed that loads what the range says after random arrivals and clicks shows exactly the
// folders a start showing its range of days shows, and each click adds the next older ones.
void tst_DayWindow::dayRange_arrivalsAndClicks_likeAFreshStart()
{
    QFETCH(quint32, seed);
    QRandomGenerator random(seed);
    const QList<qint32> windows{-1, 0, 3, 10};
    qint32 dayWindow = windows.at(random.bounded(int(windows.size())));
    QSet<QString> listed;
    // Up to 14 random days of the year. Duplicates collapse in the set.
    for (int i = random.bounded(15); i > 0; --i)
        listed.insert(dayFolder(random.bounded(366)));

    daywindow::DayRange range;
    const QStringList started = range.start(sorted(listed), dayWindow);
    QSet<QString> loaded(started.cbegin(), started.cend());
    // The start runs out when fewer than window + 1 folders exist. A negative window never counts.
    qint32 ranOut = dayWindow >= 0 && listed.size() < dayWindow + 1 ? 1 : 0;
    for (int step = 0; step < 60; ++step) {
        const QStringList before = sorted(loaded);
        // About one step in three is a click; the rest are arrivals.
        if (random.bounded(3) == 0) {
            const qint32 wider = daywindow::Widened(dayWindow);
            const QStringList listing = sorted(listed);
            const QStringList added = range.more(listing, dayWindow, wider);
            // The next older folders, newest first; with nothing shown, a start of the wider window.
            QStringList expected;
            for (qsizetype i = listing.size() - 1; i >= 0; --i) {
                if (before.isEmpty() || listing.at(i) < before.constFirst())
                    expected.append(listing.at(i));
            }
            // With nothing shown, a click takes wider + 1 folders as a start would. Otherwise it
            // takes the difference. A negative result means none.
            const qsizetype wanted = std::max(0, before.isEmpty() ? wider + 1 : wider - dayWindow);
            // A click counts as ran out when fewer folders are left than wanted.
            ranOut += expected.size() < wanted ? 1 : 0;
            QCOMPARE(added, expected.first(std::min(wanted, expected.size())));
            loaded.unite(QSet<QString>(added.cbegin(), added.cend()));
            dayWindow = wider;
        } else {
            for (int i = random.bounded(1, 6); i > 0; --i)
                listed.insert(dayFolder(random.bounded(366)));
            const QStringList shown = range.shown(sorted(listed), dayWindow);
            // Arrivals never drop a folder already loaded.
            for (const QString &folder : before)
                QVERIFY2(shown.contains(folder), qPrintable(folder));
            loaded.unite(QSet<QString>(shown.cbegin(), shown.cend()));
        }

        const QStringList listing = sorted(listed);
        const QStringList now = sorted(loaded);
        if (!now.isEmpty()) {
            // Every folder from the oldest loaded up, as a start of that many days shows them.
            QCOMPARE(now, listing.mid(listing.indexOf(now.constFirst())));
            daywindow::DayRange fresh;
            // A window of n days shows n + 1 folders, so size − 1 reproduces the set.
            QCOMPARE(fresh.start(listing, qint32(now.size()) - 1), now);
        } else {
            // Nothing is loaded only when the window is negative or nothing is listed.
            QVERIFY(dayWindow < 0 || listing.isEmpty());
        }
        // LoadedDays is every folder loaded plus every load that ran out.
        QCOMPARE(range.loadedDays(listing), qint32(now.size()) + ranOut);
    }
}

void tst_DayWindow::withoutCopies_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("kept");

    const QString day = QStringLiteral("/p/20240304/");
    // A copy is dropped when its post is listed too.
    QTest::newRow("copy beside its post") << QStringList({day + "20240304090507 (2).txt", day + "20240304090507.txt"})
                                          << QStringList({day + "20240304090507.txt"});
    // A copy without its post stays and stands for it.
    QTest::newRow("copy alone stands for its post")
        << QStringList({day + "20240304090507 (2).txt"}) << QStringList({day + "20240304090507 (2).txt"});
    QTest::newRow("other posts kept in order")
        << QStringList({day + "20240304080000.txt", day + "20240304090507 (2).txt", day + "20240304090507.txt",
                        day + "20240304100000.txt"})
        << QStringList({day + "20240304080000.txt", day + "20240304090507.txt", day + "20240304100000.txt"});
    // Names without a post ID pattern pass through unchanged, whatever the extension's case.
    QTest::newRow("short names") << QStringList({day + "a.txt", day + "b.TXT"})
                                 << QStringList({day + "a.txt", day + "b.TXT"});
}

void tst_DayWindow::withoutCopies()
{
    QFETCH(QStringList, files);
    QFETCH(QStringList, kept);
    QCOMPARE(daywindow::WithoutCopies(files), kept);
}

void tst_DayWindow::conflictingCopies_data()
{
    // Each file is "name" and its bytes; bytes "->" and a name make a symlink to that name.
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QList<QByteArray>>("contents");
    QTest::addColumn<QStringList>("conflicting");

    const QString post = QStringLiteral("20240101120000.txt");
    const QString copy = QStringLiteral("20240101120000 (2).txt");
    const QString copy3 = QStringLiteral("20240101120000 (3).txt");
    // Identical text is not a conflict.
    QTest::newRow("same text") << QStringList{copy, post} << QList<QByteArray>{"a\r\nb", "a\r\nb"} << QStringList();
    // The copy is reported when its text differs from the post.
    QTest::newRow("other text") << QStringList{copy, post} << QList<QByteArray>{"a\r\nb", "a\r\nc"}
                                << QStringList{copy};
    // The texts are compared after decoding, so encoding and line breaks alone do not count as a
    // difference.
    QTest::newRow("same text, other encoding and line breaks")
        << QStringList{copy, post} << QList<QByteArray>{QByteArray("\xFF\xFE\x42\x30\n\0b\0", 8), "\xE3\x81\x82\r\nb"}
        << QStringList();
    QTest::newRow("copy without its post is shown itself")
        << QStringList{copy} << QList<QByteArray>{"other"} << QStringList();
    // Only the copy differing from its post is reported. The (2) copy matches and is left out.
    QTest::newRow("two copies, the second differs")
        << QStringList{copy, copy3, post} << QList<QByteArray>{"a", "b", "a"} << QStringList{copy3};
    // The result follows the listing order, one entry per differing copy.
    QTest::newRow("copies of two posts, in listing order")
        << QStringList{copy, post, QStringLiteral("20240101130000 (2).txt"), QStringLiteral("20240101130000.txt")}
        << QList<QByteArray>{"x", "a", "y", "b"} << QStringList{copy, QStringLiteral("20240101130000 (2).txt")};
    // A copy whose link leads nowhere cannot be read and is not reported.
    QTest::newRow("copy that cannot be read")
        << QStringList{copy, post} << QList<QByteArray>{"->gone", "a"} << QStringList();
    // An unreadable post also yields no report.
    QTest::newRow("post that cannot be read")
        << QStringList{copy, post} << QList<QByteArray>{"a", "->gone"} << QStringList();
}

void tst_DayWindow::conflictingCopies()
{
    QFETCH(QStringList, names);
    QFETCH(QList<QByteArray>, contents);
    QFETCH(QStringList, conflicting);
    // The code page is set to UTF-8 for reading the post files.
    store::SetAnsiCodePage("UTF-8");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QString file = dir.filePath(names.at(i));
        // Contents starting with "->" make a symlink to a missing name instead of a file.
        if (contents.at(i).startsWith("->"))
            QVERIFY(QFile::link(dir.filePath(QString::fromUtf8(contents.at(i).mid(2))), file));
        else
            testutil::writeBytes(file, contents.at(i));
    }
    QStringList expected;
    for (const QString &name : conflicting)
        expected.append(dir.filePath(name));

    // Full paths are expected, in the order of the conflicting column.
    QCOMPARE(daywindow::ConflictingCopies(store::ListPostFiles(dir.path())), expected);
}

QTEST_GUILESS_MAIN(tst_DayWindow)
#include "tst_daywindow.moc"
