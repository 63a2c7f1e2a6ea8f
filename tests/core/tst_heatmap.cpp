// The year at a glance: which days its cells are, the counts from the folder names, the shades.
#include "heatmap.h"
#include "testutil.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace testutil;

class tst_HeatMap : public QObject
{
    Q_OBJECT

private slots:
    void firstDay_data();
    void firstDay();
    void dayAt();
    void countPosts_fromNamesOnly();
    void countPosts_missingFolder_none();
    void shade_data();
    void shade();
    void tipText();
};

void tst_HeatMap::firstDay_data()
{
    QTest::addColumn<QDate>("lastDay");
    QTest::addColumn<QDate>("firstDay");
    // 2020/03/18 is a Wednesday; its week starts on Monday the 16th.
    QTest::newRow("Wednesday") << QDate(2020, 3, 18) << QDate(2019, 3, 18);
    // Any day from Monday to Sunday gives the same first day: the Monday 364 days before that
    // week's Monday, so the grid holds 53 week columns.
    QTest::newRow("Monday") << QDate(2020, 3, 16) << QDate(2019, 3, 18);
    QTest::newRow("Sunday") << QDate(2020, 3, 22) << QDate(2019, 3, 18);
    // One day into the next week shifts the whole grid by a week.
    QTest::newRow("next Monday") << QDate(2020, 3, 23) << QDate(2019, 3, 25);
    // The Monday of the last day's week here is 2020/12/28; counting back 364 days lands on the
    // Monday 2019/12/30, where going back one calendar year would not give a Monday.
    QTest::newRow("across a leap day") << QDate(2021, 1, 1) << QDate(2019, 12, 30);
}

void tst_HeatMap::firstDay()
{
    QFETCH(QDate, lastDay);
    QFETCH(QDate, firstDay);
    QCOMPARE(heatmap::FirstDay(lastDay), firstDay);
    QCOMPARE(firstDay.dayOfWeek(), 1);
    // The last column is the week of the last day.
    QCOMPARE(heatmap::DayAt(firstDay, 0, heatmap::Weeks - 1), lastDay.addDays(1 - lastDay.dayOfWeek()));
}

void tst_HeatMap::dayAt()
{
    const QDate first(2019, 3, 18);
    QCOMPARE(heatmap::DayAt(first, 0, 0), first);
    QCOMPARE(heatmap::DayAt(first, 6, 0), QDate(2019, 3, 24));
    // DayAt adds seven days per column and one per row, rows running Monday to Sunday: row 2 of
    // column 1 is 7 + 2 = 9 days after the first day.
    QCOMPARE(heatmap::DayAt(first, 2, 1), QDate(2019, 3, 27));
    // The last cell, row 6 of column 52, is 52 * 7 + 6 = 370 days in, the Sunday that closes the
    // last week.
    QCOMPARE(heatmap::DayAt(first, 6, 52), QDate(2020, 3, 22));
}

void tst_HeatMap::countPosts_fromNamesOnly()
{
    QTemporaryDir dir;
    const QString postDir = dir.path() + QStringLiteral("/Posts");
    // Files that could not be read still count: only their names are listed.
    makePost(postDir, QStringLiteral("20200316100000"), "a");
    makePost(postDir, QStringLiteral("20200318090000"), "b");
    makePost(postDir, QStringLiteral("20200318100000"), QByteArray());
    // With every permission removed the file cannot be opened, yet it is counted.
    QVERIFY(QFile::setPermissions(postDir + QStringLiteral("/20200318/20200318100000.txt"), {}));
    // A name without a .txt extension is not a post and is ignored.
    writeBytes(postDir + QStringLiteral("/20200318/notes.md"), "no post");
    makePost(postDir, QStringLiteral("20200322235959"), "after the range");
    makePost(postDir, QStringLiteral("20200315000000"), "before the range");
    // An empty day folder gives zero, and files in a folder not named as a day are not counted.
    makeFolders(postDir, {"backup", "20200317"});
    writeBytes(postDir + QStringLiteral("/backup/20200317100000.txt"), "no day");
    // A subfolder and a pipe named like posts are none.
    makeFolders(postDir + QStringLiteral("/20200316"), {"20200316110000.txt"});
    QCOMPARE(::mkfifo(QFile::encodeName(postDir + QStringLiteral("/20200316/20200316120000.txt")).constData(), 0644),
             0);
    // The extension is matched without regard to case, so this file is the first day's second
    // post.
    writeBytes(postDir + QStringLiteral("/20200316/20200316130000.TXT"), "upper case");

    // Counts run per day from the given first day for as many days as asked: with six days the
    // post on the seventh is left out, with seven it counts, and the post a day before the first
    // never does.
    QCOMPARE(heatmap::CountPosts(postDir, QDate(2020, 3, 16), 6), (QList<int>{2, 0, 2, 0, 0, 0}));
    QCOMPARE(heatmap::CountPosts(postDir, QDate(2020, 3, 16), 7), (QList<int>{2, 0, 2, 0, 0, 0, 1}));
}

void tst_HeatMap::countPosts_missingFolder_none()
{
    QTemporaryDir dir;
    // A missing folder gives one zero per day asked rather than an empty list.
    QCOMPARE(heatmap::CountPosts(dir.path() + QStringLiteral("/none"), QDate(2020, 3, 16), 3), (QList<int>{0, 0, 0}));
    // A file where a day folder would be.
    writeBytes(dir.path() + QStringLiteral("/20200317"), "x");
    QCOMPARE(heatmap::CountPosts(dir.path(), QDate(2020, 3, 16), 3), (QList<int>{0, 0, 0}));
}

void tst_HeatMap::shade_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("shade");
    QTest::newRow("none") << 0 << 0;
    QTest::newRow("one") << 1 << 1;
    QTest::newRow("two") << 2 << 2;
    // Shades group counts: 1 gives 1, 2 to 3 give 2, 4 to 6 give 3, 7 and up give 4, and none
    // gives 0.
    QTest::newRow("three") << 3 << 2;
    QTest::newRow("four") << 4 << 3;
    QTest::newRow("six") << 6 << 3;
    QTest::newRow("seven") << 7 << 4;
    QTest::newRow("many") << 500 << 4;
}

void tst_HeatMap::shade()
{
    QFETCH(int, count);
    QTEST(heatmap::Shade(count), "shade");
}

void tst_HeatMap::tipText()
{
    // The date is written with slashes and two-digit month and day, followed by the count.
    QCOMPARE(heatmap::TipText(QDate(2020, 3, 8), 12), QStringLiteral("2020/03/08: 12 件"));
}

QTEST_GUILESS_MAIN(tst_HeatMap)
#include "tst_heatmap.moc"
