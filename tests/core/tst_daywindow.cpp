// Which day folders a load takes, in which order, and which sync copies of a post it leaves out.
#include "daywindow.h"
#include "store.h"
#include "testutil.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class tst_DayWindow : public QObject
{
    Q_OBJECT

private slots:
    void loadSteps_data();
    void loadSteps();
    void withoutCopies_data();
    void withoutCopies();
    void conflictingCopies_data();
    void conflictingCopies();
};

void tst_DayWindow::loadSteps_data()
{
    QTest::addColumn<int>("folders");
    QTest::addColumn<int>("dayWindow");
    QTest::addColumn<int>("loadedDays");
    QTest::addColumn<bool>("append");
    QTest::addColumn<QList<int>>("steps");
    QTest::addColumn<int>("loadedDaysAfter");

    // ForDays 10: the initial load, then the first click (DayWindow 20).
    QTest::newRow("0 folders, initial") << 0 << 10 << 0 << false << QList<int>{-1} << 1;
    QTest::newRow("0 folders, click") << 0 << 20 << 1 << true << QList<int>{-1} << 2;
    QTest::newRow("5 folders, initial") << 5 << 10 << 0 << false << QList<int>{0, 1, 2, 3, 4, -1} << 6;
    QTest::newRow("5 folders, click") << 5 << 20 << 6 << true << QList<int>{-1} << 7;
    QTest::newRow("10 folders, initial") << 10 << 10 << 0 << false << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, -1}
                                         << 11;
    QTest::newRow("10 folders, click") << 10 << 20 << 11 << true << QList<int>{-1} << 12;
    QTest::newRow("11 folders, initial") << 11 << 10 << 0 << false << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}
                                         << 11;
    QTest::newRow("11 folders, click") << 11 << 20 << 11 << true << QList<int>{-1} << 12;
    QTest::newRow("25 folders, initial") << 25 << 10 << 0 << false
                                         << QList<int>{14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24} << 11;
    QTest::newRow("25 folders, first click")
        << 25 << 20 << 11 << true << QList<int>{13, 12, 11, 10, 9, 8, 7, 6, 5, 4} << 21;
    QTest::newRow("25 folders, second click") << 25 << 30 << 21 << true << QList<int>{3, 2, 1, 0, -1} << 26;
    QTest::newRow("after two clicks, a reload")
        << 40 << 30 << 0 << false << QList<int>{9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24,
                                                25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39}
        << 31;
    QTest::newRow("ForDays 0") << 5 << 0 << 0 << false << QList<int>{4} << 1;
    QTest::newRow("ForDays negative") << 5 << -3 << 0 << false << QList<int>{} << 0;
    QTest::newRow("negative, raised to 7 by a click") << 5 << 7 << 0 << true << QList<int>{4, 3, 2, 1, 0, -1} << 6;
    QTest::newRow("extreme window") << 2 << std::numeric_limits<qint32>::max() << 0 << false << QList<int>{0, 1, -1}
                                    << 3;
    QTest::newRow("extreme negative window")
        << 2 << std::numeric_limits<qint32>::min() << 0 << false << QList<int>{} << 0;
}

void tst_DayWindow::loadSteps()
{
    QFETCH(int, folders);
    QFETCH(int, dayWindow);
    QFETCH(int, loadedDays);
    QFETCH(bool, append);
    QFETCH(QList<int>, steps);
    QFETCH(int, loadedDaysAfter);

    const QList<int> actual = daywindow::LoadSteps(folders, dayWindow, loadedDays, append);
    QCOMPARE(actual, steps);
    QCOMPARE(loadedDays + int(actual.size()), loadedDaysAfter);
}

void tst_DayWindow::withoutCopies_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("kept");

    const QString day = QStringLiteral("/p/20240304/");
    QTest::newRow("copy beside its post") << QStringList({day + "20240304090507 (2).txt", day + "20240304090507.txt"})
                                          << QStringList({day + "20240304090507.txt"});
    QTest::newRow("copy alone stands for its post")
        << QStringList({day + "20240304090507 (2).txt"}) << QStringList({day + "20240304090507 (2).txt"});
    QTest::newRow("other posts kept in order")
        << QStringList({day + "20240304080000.txt", day + "20240304090507 (2).txt", day + "20240304090507.txt",
                        day + "20240304100000.txt"})
        << QStringList({day + "20240304080000.txt", day + "20240304090507.txt", day + "20240304100000.txt"});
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
    QTest::newRow("same text") << QStringList{copy, post} << QList<QByteArray>{"a\r\nb", "a\r\nb"} << QStringList();
    QTest::newRow("other text") << QStringList{copy, post} << QList<QByteArray>{"a\r\nb", "a\r\nc"}
                                << QStringList{copy};
    QTest::newRow("same text, other encoding and line breaks")
        << QStringList{copy, post} << QList<QByteArray>{QByteArray("\xFF\xFE\x42\x30\n\0b\0", 8), "\xE3\x81\x82\r\nb"}
        << QStringList();
    QTest::newRow("copy without its post is shown itself")
        << QStringList{copy} << QList<QByteArray>{"other"} << QStringList();
    QTest::newRow("two copies, the second differs")
        << QStringList{copy, copy3, post} << QList<QByteArray>{"a", "b", "a"} << QStringList{copy3};
    QTest::newRow("copies of two posts, in listing order")
        << QStringList{copy, post, QStringLiteral("20240101130000 (2).txt"), QStringLiteral("20240101130000.txt")}
        << QList<QByteArray>{"x", "a", "y", "b"} << QStringList{copy, QStringLiteral("20240101130000 (2).txt")};
    QTest::newRow("copy that cannot be read")
        << QStringList{copy, post} << QList<QByteArray>{"->gone", "a"} << QStringList();
    QTest::newRow("post that cannot be read")
        << QStringList{copy, post} << QList<QByteArray>{"a", "->gone"} << QStringList();
}

void tst_DayWindow::conflictingCopies()
{
    QFETCH(QStringList, names);
    QFETCH(QList<QByteArray>, contents);
    QFETCH(QStringList, conflicting);
    store::SetAnsiCodePage("UTF-8");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QString file = dir.filePath(names.at(i));
        if (contents.at(i).startsWith("->"))
            QVERIFY(QFile::link(dir.filePath(QString::fromUtf8(contents.at(i).mid(2))), file));
        else
            testutil::writeBytes(file, contents.at(i));
    }
    QStringList expected;
    for (const QString &name : conflicting)
        expected.append(dir.filePath(name));

    QCOMPARE(daywindow::ConflictingCopies(store::ListPostFiles(dir.path())), expected);
}

QTEST_GUILESS_MAIN(tst_DayWindow)
#include "tst_daywindow.moc"
