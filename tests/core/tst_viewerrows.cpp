// The post viewer's rules without a window: range bounds, rows of a range, export name and bytes.
#include "errors.h"
#include "rowfilter.h"
#include "store.h"
#include "testutil.h"
#include "viewerrows.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <memory>
#include <optional>
#include <unistd.h>

using testutil::makePost;

class TestViewerRows : public QObject
{
    Q_OBJECT

private slots:
    // Every test reads and writes posts under the UTF-8 code page; exportBytes switches to another
    // one per data row, and cleanup below sets it back so a later test never runs under CP932.
    void initTestCase() { store::SetAnsiCodePage("UTF-8"); }
    void init();
    void cleanup() { store::SetAnsiCodePage("UTF-8"); }

    void rangeBound_data();
    void rangeBound();
    void rangeBound_notDigits_fails();
    void rowText_data();
    void rowText();
    void addRow_dateTextAndJoinedLines_data();
    void addRow_dateTextAndJoinedLines();
    void readRange_data();
    void readRange();
    void readRange_unreadablePost_skippedWithItsError();
    void readRange_missingPostDir_fails();
    void readRange_unlistableDayFolder_skippedNamingIt();
    void loadDayRows_folderThatCannotBeListed_skippedNamingIt_data();
    void loadDayRows_folderThatCannotBeListed_skippedNamingIt();
    void readRange_foldsEachRowForTheFilter();
    void matchingRows_data();
    void matchingRows();
    void wholeRange_data();
    void wholeRange();
    void wholeRange_missingPostDir_fails();
    void exportName();
    void exportBytes_data();
    void exportBytes();

private:
    QString flat(const viewerrows::RangeRows &fill) const;

    // A fresh QTemporaryDir is made in init(); replacing the pointer deletes the previous one, so
    // each test starts in an empty folder of its own.
    std::unique_ptr<QTemporaryDir> m_dir;
    // init() only names this path and never creates it: readRange_missingPostDir_fails and
    // wholeRange_missingPostDir_fails depend on it being absent, while the other tests create it
    // through makePost, makeFolders or mkpath.
    QString m_postDir;
};

void TestViewerRows::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_postDir = m_dir->path() + QStringLiteral("/Posts");
}

// The rows as "date text|text" lines, so a failed comparison shows which rows differ.
QString TestViewerRows::flat(const viewerrows::RangeRows &fill) const
{
    QStringList lines;
    for (const viewerrows::Row &row : fill.rows)
        lines.append(row.dateText + u'|' + row.text);
    // With no rows the join gives an empty string, which compares equal to the QString() expected
    // in readRange_data's empty cases.
    return lines.join(u'\n');
}

void TestViewerRows::rangeBound_data()
{
    QTest::addColumn<QString>("dateText");
    QTest::addColumn<int>("bound");
    QTest::newRow("plain") << "2020/03/18" << 20200318;
    QTest::newRow("year end") << "1999/12/31" << 19991231;
    // Separators are not checked, so "-" gives the same bound as "/".
    QTest::newRow("other separators") << "2020-03-01" << 20200301;
}

void TestViewerRows::rangeBound()
{
    QFETCH(QString, dateText);
    QTEST(viewerrows::RangeBound(dateText), "bound");
}

void TestViewerRows::rangeBound_notDigits_fails()
{
    // The expected message quotes "18.0.2", which is characters 0–3, 5–6 and 8–9 of the input
    // ("18.0", ".2", and nothing past its end). The separators are dropped before the digit check,
    // so the failure names a mangled text, not the input.
    QCOMPARE(testutil::errorOf([] { viewerrows::RangeBound(QStringLiteral("18.03.20")); }),
             QStringLiteral("'18.0.2' は整数ではありません"));
}

void TestViewerRows::rowText_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("text");
    // Lines are concatenated with nothing between them, so an empty line adds nothing and no lines
    // give an empty text.
    QTest::newRow("empty line between") << QStringList{"ab", "", "cd"} << "abcd";
    QTest::newRow("no lines") << QStringList{} << "";
    QTest::newRow("tab kept") << QStringList{"a\tb", "c"} << "a\tbc";
}

void TestViewerRows::rowText()
{
    QFETCH(QStringList, lines);
    QTEST(viewerrows::RowText(lines), "text");
}

void TestViewerRows::addRow_dateTextAndJoinedLines_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("wholeText");
    QTest::newRow("CR LF") << QByteArray("ab\r\n\r\ncd") << "ab\n\ncd";
    QTest::newRow("trailing CR LF") << QByteArray("ab\r\n\r\ncd\r\n") << "ab\n\ncd";
    // CR LF, LF and a trailing line break all give the same wholeText, joined with "\n" and
    // without the final break.
    QTest::newRow("LF") << QByteArray("ab\n\ncd\n") << "ab\n\ncd";
}

void TestViewerRows::addRow_dateTextAndJoinedLines()
{
    QFETCH(QByteArray, bytes);
    viewerrows::RangeRows fill;
    viewerrows::AddRow(fill, makePost(m_postDir, QStringLiteral("20200318093005"), bytes));
    // The date text comes from the file name, 20200318093005 → "2020/03/18 09:30:05", and the row
    // text joins the lines with nothing between them.
    QCOMPARE(flat(fill), QStringLiteral("2020/03/18 09:30:05|abcd"));
    QTEST(fill.rows.first().wholeText, "wholeText");
    QCOMPARE(fill.skipped, QStringList());
}

void TestViewerRows::readRange_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    QTest::addColumn<QString>("rows");
    // Rows are expected newest first, both across days and within a day, and "night\r\n17" joins
    // to "night17".
    const QString day18 = QStringLiteral("2020/03/18 12:00:00|noon 18\n2020/03/18 09:30:05|morning 18");
    const QString day17 = QStringLiteral("2020/03/17 21:30:00|night17\n2020/03/17 08:00:00|morning 17");
    const QString day16 = QStringLiteral("2020/03/16 10:00:00|only 16");
    QTest::newRow("one day of several") << 20200317 << 20200317 << day17;
    QTest::newRow("two days") << 20200317 << 20200318 << day18 + u'\n' + day17;
    // 0 to 99999999 takes in every eight-digit day.
    QTest::newRow("everything") << 0 << 99999999 << day18 + u'\n' + day17 + u'\n' + day16;
    QTest::newRow("no posts") << 20200301 << 20200315 << QString();
    // A start after the end yields no rows and no error.
    QTest::newRow("start after end") << 20200318 << 20200317 << QString();
    // 20200319 exists but is empty, so it gives no rows and nothing skipped.
    QTest::newRow("empty day folder") << 20200319 << 20200319 << QString();
}

void TestViewerRows::readRange()
{
    QFETCH(int, start);
    QFETCH(int, end);
    makePost(m_postDir, QStringLiteral("20200316100000"), "only 16");
    makePost(m_postDir, QStringLiteral("20200317080000"), "morning 17");
    makePost(m_postDir, QStringLiteral("20200317213000"), "night\r\n17");
    makePost(m_postDir, QStringLiteral("20200318093005"), "morning 18");
    makePost(m_postDir, QStringLiteral("20200318120000"), "noon 18");
    // makeFolders creates an empty day folder for the "empty day folder" row.
    testutil::makeFolders(m_postDir, {QStringLiteral("20200319")});
    // Folders that are no days: passed over, whatever they hold and wherever they sort.
    for (const QString &name : {QStringLiteral("backup"), QStringLiteral("2020031"), QStringLiteral("202003170")})
        testutil::writeBytes(m_postDir + u'/' + name + QStringLiteral("/20200317100000.txt"), "not a day");

    const viewerrows::RangeRows fill = viewerrows::ReadRange(m_postDir, start, end);
    QTEST(flat(fill), "rows");
    QCOMPARE(fill.skipped, QStringList());
}

void TestViewerRows::readRange_unreadablePost_skippedWithItsError()
{
    makePost(m_postDir, QStringLiteral("20200317080000"), "first");
    makePost(m_postDir, QStringLiteral("20200317213000"), "last");
    // A link to nothing lists as a post file but cannot be opened, even by root.
    const QString dangling = m_postDir + QStringLiteral("/20200317/20200317120000.txt");
    // QFile::link makes the link at dangling pointing to gone.txt, which is never created, so
    // opening it fails with ENOENT.
    QVERIFY(QFile::link(m_dir->path() + QStringLiteral("/gone.txt"), dangling));

    const viewerrows::RangeRows fill = viewerrows::ReadRange(m_postDir, 20200317, 20200317);
    QCOMPARE(flat(fill), QStringLiteral("2020/03/17 21:30:00|last\n2020/03/17 08:00:00|first"));
    // The unreadable post is reported in skipped, and the posts on either side of it are still
    // read.
    QCOMPARE(fill.skipped, QStringList{errors::OpenMessage(dangling, ENOENT)});
}

void TestViewerRows::readRange_missingPostDir_fails()
{
    // A missing post folder fails the whole read, whereas a day folder that vanishes is only
    // skipped (see LoadDayRows).
    QCOMPARE(testutil::errorOf([&] { viewerrows::ReadRange(m_postDir, 0, 99999999); }),
             QString::fromUtf16(errors::PathNotFound));
}

void TestViewerRows::readRange_unlistableDayFolder_skippedNamingIt()
{
    if (::geteuid() == 0) {
        // Root lists any folder, so the test runs again as a user whom the mode stops.
        const std::optional<testutil::Run> run =
            testutil::runAsNobody({QString::fromLatin1(QTest::currentTestFunction())});
        if (!run)
            QSKIP("no unprivileged user can run this program here");
        // The child's output becomes the failure message, so its own failed check is shown.
        QVERIFY2(run->exitCode == 0, run->output.constData());
        // Root does not run the checks itself, since it could list the folder anyway.
        return;
    }
    makePost(m_postDir, QStringLiteral("20200316100000"), "only 16");
    makePost(m_postDir, QStringLiteral("20200317080000"), "unseen 17");
    makePost(m_postDir, QStringLiteral("20200318093005"), "morning 18");
    const QString day17 = m_postDir + QStringLiteral("/20200317");
    // An empty permission set removes every bit, so listing the day fails with EACCES.
    QVERIFY(QFile::setPermissions(day17, {}));
    // The guard gives the owner access back however the test leaves, including an early return
    // from a failed QCOMPARE, so the temporary folder can still be removed.
    const auto restore =
        qScopeGuard([&] { QFile::setPermissions(day17, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner); });

    const viewerrows::RangeRows fill = viewerrows::ReadRange(m_postDir, 0, 99999999);

    // Only the posts of the unlistable day are missing; the days before and after it still give
    // rows.
    QCOMPARE(flat(fill), QStringLiteral("2020/03/18 09:30:05|morning 18\n2020/03/16 10:00:00|only 16"));
    QCOMPARE(fill.skipped, QStringList{errors::ListMessage(day17, errors::SystemDescription(EACCES))});
    // With one skipped entry, SkippedFiles builds this single message naming the folder and the
    // system's reason.
    QCOMPARE(errors::SkippedFiles(fill.skipped),
             QStringLiteral("フォルダ %1 の中を読めません。%2").arg(day17, errors::SystemDescription(EACCES)));
}

void TestViewerRows::loadDayRows_folderThatCannotBeListed_skippedNamingIt_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("reason");
    // With no day folder and with a plain file in its place, the same PathNotFound reason is
    // expected.
    QTest::newRow("removed since the day listing") << "missing" << QString::fromUtf16(errors::PathNotFound);
    QTest::newRow("a file in its place") << "file" << QString::fromUtf16(errors::PathNotFound);
    // Two links pointing at each other make the listing fail with ELOOP.
    QTest::newRow("a link loop") << "loop" << errors::SystemDescription(ELOOP);
}

// What root meets in place of a folder it may not read: a day folder that cannot be listed when
// its rows are loaded.
void TestViewerRows::loadDayRows_folderThatCannotBeListed_skippedNamingIt()
{
    QFETCH(QString, what);
    QFETCH(QString, reason);
    const QString day = m_postDir + QStringLiteral("/20200317");
    // The post folder must exist before the file or links can be placed in it.
    QVERIFY(QDir().mkpath(m_postDir));
    if (what == u"file")
        testutil::writeBytes(day, "not a folder");
    if (what == u"loop")
        QVERIFY(QFile::link(m_postDir + QStringLiteral("/loop"), day) &&
                QFile::link(day, m_postDir + QStringLiteral("/loop")));
    viewerrows::RangeRows fill;
    // A row added before the failing call must survive it unchanged.
    viewerrows::AddRow(fill, makePost(m_postDir, QStringLiteral("20200318093005"), "kept"));

    // LoadDayRows is called on the path directly, so the day listing in ReadRange cannot filter
    // the broken folder out first.
    viewerrows::LoadDayRows(fill, day);

    QCOMPARE(flat(fill), QStringLiteral("2020/03/18 09:30:05|kept"));
    QCOMPARE(fill.skipped, QStringList{errors::ListMessage(day, reason)});
    QVERIFY(fill.skipped.first().contains(day));
}

void TestViewerRows::readRange_foldsEachRowForTheFilter()
{
    makePost(m_postDir, QStringLiteral("20200318093005"), "\xEF\xBB\xBFＡ\r\nｶﾞ");
    makePost(m_postDir, QStringLiteral("20200318100000"), "plain");
    const viewerrows::RangeRows fill = viewerrows::ReadRange(m_postDir, 20200318, 20200318);
    // "plain" is at 10:00, later than 09:30:05, so newest-first order puts it at index 0.
    QCOMPARE(fill.rows.size(), 2);
    QCOMPARE(fill.rows.at(0).folded, QStringLiteral("plain"));
    // The test requires that when folding changes nothing, the folded string shares its data with
    // text.
    QVERIFY(fill.rows.at(0).folded.isSharedWith(fill.rows.at(0).text));
    // The leading bytes and the line break are gone from the row text.
    QCOMPARE(fill.rows.at(1).text, QStringLiteral("Ａｶﾞ"));
    // Folding turns full-width Ａ into lower-case "a" and half-width ｶﾞ into the single kana ガ.
    QCOMPARE(fill.rows.at(1).folded, QStringLiteral("aガ"));
}

void TestViewerRows::matchingRows_data()
{
    // The indexes as text: Qt 6.4 compares an empty list of integers with a null pointer.
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("rows");
    QTest::newRow("no filter") << ""
                               << "0,1,2,3";
    // Blanks of any kind, including a full-width space, give no words, so every row matches, as
    // with no filter.
    QTest::newRow("blanks only") << " \t　"
                                 << "0,1,2,3";
    // "note" matches "A NOTE" without regard to case, and the indexes come back in row order.
    QTest::newRow("one word, in order") << "note"
                                        << "0,2";
    // Every word must match: only row 2 has both "note" and 日.
    QTest::newRow("two words") << "note 日"
                               << "2";
    QTest::newRow("one kana") << "メ"
                              << "1,2";
    QTest::newRow("nothing") << "zzz"
                             << "";
}

void TestViewerRows::matchingRows()
{
    QFETCH(QString, filter);
    QList<viewerrows::Row> rows;
    for (const char *text : {"A NOTE", "メモ", "日本語のメモとnote", "other"}) {
        const QString row = QString::fromUtf8(text);
        // Each row is built as ReadRange would build it, with the text and its rowfilter::Fold
        // result.
        rows.append({QStringLiteral("2020/03/18 12:00:00"), row, row, rowfilter::Fold(row)});
    }
    QStringList matching;
    for (qsizetype index : viewerrows::MatchingRows(rows, rowfilter::Words(filter)))
        matching.append(QString::number(index));
    QTEST(matching.join(u','), "rows");
}

void TestViewerRows::wholeRange_data()
{
    QTest::addColumn<QStringList>("folders");
    QTest::addColumn<QDate>("first");
    QTest::addColumn<QDate>("last");
    // An empty post folder and one with no day folders both give no range, expected here as
    // invalid dates.
    QTest::newRow("empty post folder") << QStringList() << QDate() << QDate();
    QTest::newRow("no day among the folders") << QStringList{"backup", "2020031"} << QDate() << QDate();
    QTest::newRow("one day") << QStringList{"20200318"} << QDate(2020, 3, 18) << QDate(2020, 3, 18);
    // "20201340" and "00000000" are eight digits but no valid dates, so like "2021010" and
    // "backup" they are ignored; the earliest and latest real days bound the range.
    QTest::newRow("days among other folders")
        << QStringList{"20200318", "backup", "19991231", "20201340", "00000000", "2021010", "20210105"}
        << QDate(1999, 12, 31) << QDate(2021, 1, 5);
}

void TestViewerRows::wholeRange()
{
    QFETCH(QStringList, folders);
    QFETCH(QDate, first);
    QFETCH(QDate, last);
    // The folder is created even for the empty list, because WholeRange fails on a missing post
    // folder.
    QVERIFY(QDir().mkpath(m_postDir));
    testutil::makeFolders(m_postDir, folders);
    const std::optional<std::pair<QDate, QDate>> range = viewerrows::WholeRange(m_postDir);
    // An invalid expected date means no range at all.
    QCOMPARE(range.has_value(), first.isValid());
    if (range) {
        QCOMPARE(range->first, first);
        QCOMPARE(range->second, last);
    }
}

void TestViewerRows::wholeRange_missingPostDir_fails()
{
    try {
        viewerrows::WholeRange(m_postDir);
        QFAIL("no error");
    } catch (const NobriskError &e) {
        // Only a NobriskError is caught here; any other exception leaves the test.
        QCOMPARE(e.message(), QString::fromUtf16(errors::PathNotFound));
    }
}

void TestViewerRows::exportName()
{
    // The slashes are dropped from both date texts to build the file name.
    QCOMPARE(viewerrows::ExportName(QStringLiteral("2020/03/01"), QStringLiteral("2020/03/18")),
             QStringLiteral("Posts_20200301_20200318.txt"));
}

void TestViewerRows::exportBytes_data()
{
    QTest::addColumn<QByteArray>("codePage");
    QTest::addColumn<bool>("withRows");
    QTest::addColumn<QByteArray>("bytes");
    // Each row is exported as date, tab, text and CR LF; a tab inside the text is written as it
    // is.
    const QByteArray second = "2020/03/17 08:00:00\tc\td\r\n";
    QTest::newRow("UTF-8") << QByteArray("UTF-8") << true
                           << "\xEF\xBB\xBF"
                              "2020/03/18 12:00:00\t\xE3\x81\x82"
                              "b\r\n" +
                                  second;
    QTest::newRow("CP932") << QByteArray("CP932") << true
                           << "2020/03/18 12:00:00\t\x82\xA0"
                              "b\r\n" +
                                  second;
    // Under UTF-8 the output starts with three fixed bytes even when there are no rows, while
    // under CP932 no rows give empty bytes.
    QTest::newRow("UTF-8, no rows") << QByteArray("UTF-8") << false << QByteArray("\xEF\xBB\xBF");
    QTest::newRow("CP932, no rows") << QByteArray("CP932") << false << QByteArray();
}

void TestViewerRows::exportBytes()
{
    QFETCH(QByteArray, codePage);
    QFETCH(bool, withRows);
    // The code page is set per data row, and cleanup restores UTF-8 afterwards.
    store::SetAnsiCodePage(codePage);
    QList<viewerrows::Row> rows;
    if (withRows) {
        // Only the date and the text are given; ExportBytes uses just these two fields.
        rows.append({QStringLiteral("2020/03/18 12:00:00"), QStringLiteral("あb")});
        rows.append({QStringLiteral("2020/03/17 08:00:00"), QStringLiteral("c\td")});
    }
    QTEST(viewerrows::ExportBytes(rows), "bytes");
}

QTEST_GUILESS_MAIN(TestViewerRows)
#include "tst_viewerrows.moc"
