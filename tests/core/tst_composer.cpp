// The compose memo's rules: the counter and the choice of a free post ID.
#include "composer.h"
#include "store.h"
#include "testutil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <QSet>
#include <QTest>

// Three data-driven checks: the character counter and its label, the search for an unused post ID
// with an injected clock and sleep, and MakePost refusing to replace an existing file.
class tst_Composer : public QObject
{
    Q_OBJECT

private slots:
    void characterCount_data();
    void characterCount();
    void freePostId_data();
    void freePostId();
    void makePost_neverReplaces_data();
    void makePost_neverReplaces();
};

// The count is in UTF-16 units, except that CR LF counts as one. The label is the number followed
// by " 文字".
void tst_Composer::characterCount_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("counter");

    QTest::newRow("empty") << "" << 0 << "0 文字";
    QTest::newRow("abc") << "abc" << 3 << "3 文字";
    QTest::newRow("two lines") << "ab\ncd" << 5 << "5 文字";
    // a, b, the CR LF pair as one, c and d give 5, the same as with a bare LF.
    QTest::newRow("CR LF counts one") << "ab\r\ncd" << 5 << "5 文字";
    QTest::newRow("break at the end") << "abc\n" << 4 << "4 文字";
    QTest::newRow("Japanese") << "日本語のメモ" << 6 << "6 文字";
    // The emoji is a surrogate pair, so "a" plus two units gives 3.
    QTest::newRow("outside the BMP counts two") << "a😀" << 3 << "3 文字";
    // The combining accent counts on its own: e plus U+0301 gives 2, not 1.
    QTest::newRow("combining marks are not grouped") << "e\u0301" << 2 << "2 文字";
}

void tst_Composer::characterCount()
{
    QFETCH(QString, text);
    QFETCH(int, count);
    QFETCH(QString, counter);
    QCOMPARE(composer::CharacterCount(text), count);
    QCOMPARE(composer::CounterText(count), counter);
}

// Each row gives the IDs already taken, how far one sleep moves the clock in ms, the ID expected,
// and how many sleeps it took. An empty ID means none was found.
void tst_Composer::freePostId_data()
{
    QTest::addColumn<QStringList>("taken");
    QTest::addColumn<int>("clockStep");
    QTest::addColumn<QString>("id");
    QTest::addColumn<int>("sleeps");

    QTest::newRow("free at once") << QStringList() << 1000 << "20240304090507" << 0;
    // The ID is the clock's second with milliseconds dropped. One sleep moves 09:05:07.999 to
    // 09:05:08.999, giving ID …090508.
    QTest::newRow("taken, next second free") << QStringList({"20240304090507"}) << 1000 << "20240304090508" << 1;
    QTest::newRow("three seconds taken") << QStringList({"20240304090507", "20240304090508", "20240304090509"}) << 1000
                                         << "20240304090510" << 3;
    // With the clock standing still, every candidate is the same taken second, and this row
    // expects an empty ID after five sleeps.
    QTest::newRow("clock stands still") << QStringList({"20240304090507"}) << 0 << "" << 5;
    // The clock stepping back reaches …090506, which is taken, then …090505, which is free, after
    // two sleeps. A candidate need not be later than the one before.
    QTest::newRow("clock went back to a taken second")
        << QStringList({"20240304090507", "20240304090506"}) << -1000 << "20240304090505" << 2;
}

void tst_Composer::freePostId()
{
    QFETCH(QStringList, taken);
    QFETCH(int, clockStep);
    QFETCH(QString, id);
    QFETCH(int, sleeps);

    // Starting at .999 makes each ±1000 ms step land inside the neighbouring second rather than on
    // its edge.
    QDateTime clock(QDate(2024, 3, 4), QTime(9, 5, 7, 999));
    int slept = 0;
    const QSet<QString> takenIds(taken.cbegin(), taken.cend());
    const QString actual = composer::FreePostId([&] { return clock; },
                                                [&](int ms) {
                                                    // Every wait asked for is exactly one second.
                                                    QCOMPARE(ms, 1000);
                                                    ++slept;
                                                    clock = clock.addMSecs(clockStep);
                                                },
                                                [&](const QString &candidate) { return takenIds.contains(candidate); });
    QCOMPARE(actual, id);
    QCOMPARE(slept, sleeps);
}

// The "taken" column names what already occupies the first second's post name: nothing, a file, a
// dangling symlink, or a file another program writes during the check.
void tst_Composer::makePost_neverReplaces_data()
{
    QTest::addColumn<QString>("taken"); // what has the second 09:05:07 already
    QTest::addColumn<QString>("id");
    QTest::addColumn<int>("sleeps");
    QTest::newRow("nothing") << ""
                             << "20240304090507" << 0;
    QTest::newRow("a post file") << "file"
                                 << "20240304090508" << 1;
    QTest::newRow("a link that leads nowhere") << "dangling"
                                               << "20240304090508" << 1;
    QTest::newRow("a post another program makes during the check") << "racing"
                                                                   << "20240304090508" << 1;
}

// The taken check passed to MakePost always answers free. Any refusal to overwrite must therefore
// come from MakePost's own file creation.
void tst_Composer::makePost_neverReplaces()
{
    QFETCH(QString, taken);
    QFETCH(QString, id);
    QFETCH(int, sleeps);
    // With the UTF-8 code page the post is written as UTF-8 with a BOM, which the byte comparison
    // below relies on.
    store::SetAnsiCodePage("UTF-8");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString postDir = dir.filePath(QStringLiteral("Posts"));
    const QString first = store::PostFileOf(postDir, QStringLiteral("20240304090507"));
    if (taken == u"file")
        testutil::writeBytes(first, "theirs");
    if (taken == u"dangling") {
        QVERIFY(QDir().mkpath(store::DayFolderOf(postDir, QStringLiteral("20240304090507"))));
        // The name exists only as a link whose target is missing, so QFileInfo::exists would
        // report it free.
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("nowhere")), first));
    }
    QDateTime clock(QDate(2024, 3, 4), QTime(9, 5, 7));
    int slept = 0;
    const QString file = composer::MakePost(
        postDir, {QStringLiteral("a"), QString()}, [&] { return clock; },
        [&](int ms) {
            ++slept;
            // Each sleep moves the clock by exactly the milliseconds asked for, so one sleep
            // reaches the next second.
            clock = clock.addMSecs(ms);
        },
        [&](const QString &candidate) {
            // Another program writes this second's post after any check this one could make.
            if (taken == u"racing" && candidate.endsWith(u"07"))
                testutil::writeBytes(first, "theirs");
            // The racing row writes the file only when asked about …07, after the answer "free" is
            // already decided.
            return false;
        });

    QCOMPARE(file, store::PostFileOf(postDir, id));
    QCOMPARE(slept, sleeps);
    // The lines {"a", empty} become a BOM, then "a", then CR LF. The empty last line adds nothing
    // after the final break.
    QCOMPARE(testutil::readBytes(file), QByteArray("\xEF\xBB\xBF"
                                                   "a\r\n"));
    if (taken == u"file" || taken == u"racing")
        QCOMPARE(testutil::readBytes(first), QByteArray("theirs"));
    // The link is still there and its target still missing, so nothing was written through the
    // link.
    if (taken == u"dangling")
        QVERIFY(QFileInfo(first).isSymLink() && !QFileInfo::exists(first));
    // QDir::System makes the dangling link count. The day folder holds the new post, plus the
    // taken entry when there was one.
    QCOMPARE(
        QDir(store::DayFolderOf(postDir, id)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System).size(),
        taken.isEmpty() ? 1 : 2);
}

QTEST_GUILESS_MAIN(tst_Composer)
#include "tst_composer.moc"
