// The search predicate: which post files get a card while a search text is active.
#include "errors.h"
#include "store.h"
#include "testutil.h"

#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <memory>

// init gives each test a new temporary folder, and cleanup removes it. Posts are written under its
// Posts subfolder, named by ID.
class TestSearch : public QObject
{
    Q_OBJECT

private:
    // The folder is held by pointer so that each test gets its own folder and cleanup can delete
    // it before the next test starts.
    std::unique_ptr<QTemporaryDir> m_tmp;
    QString m_postDir;

private slots:
    void init()
    {
        m_tmp = std::make_unique<QTemporaryDir>();
        QVERIFY(m_tmp->isValid());
        m_postDir = m_tmp->path() + QStringLiteral("/Posts");
        // Post bytes are decoded with this code page. UTF-8 makes the byte literals in the rows
        // read as they are written.
        store::SetAnsiCodePage("UTF-8");
    }

    void cleanup()
    {
        // Resets the code page so that a test which changes it, such as
        // matchesSearch_readsCodePage, does not affect the next test.
        store::SetAnsiCodePage(QByteArray());
        m_tmp.reset();
    }

    // The search is a plain substring test that respects case and width, unlike the viewer's
    // filter. Its text is the post turned into one comma-separated line: each line is a field, a
    // field with a blank, or an empty line on its own, is wrapped in quotes, and inner quotes are
    // doubled.
    void matchesSearch_data()
    {
        QTest::addColumn<QByteArray>("post");
        QTest::addColumn<QString>("search");
        QTest::addColumn<bool>("matches");
        QTest::newRow("inside a line") << QByteArray("hello world") << "lo w" << true;
        QTest::newRow("case differs") << QByteArray("memo") << "Memo" << false;
        QTest::newRow("same case") << QByteArray("a Memo") << "Memo" << true;
        QTest::newRow("full-width is not half-width") << QByteArray("ＡＢＣ") << "ABC" << false;
        QTest::newRow("half-width is not full-width") << QByteArray("ABC") << "ＡＢＣ" << false;
        QTest::newRow("full-width") << QByteArray("xＡＢＣx") << "ＡＢＣ" << true;
        // CR LF and LF both end a line, so "c,d" matches across a line break, "cd" does not, and
        // an empty line in between gives ",,".
        QTest::newRow("across lines only with a comma") << QByteArray("abc\r\ndef") << "c,d" << true;
        QTest::newRow("across lines without comma") << QByteArray("abc\r\ndef") << "cd" << false;
        QTest::newRow("LF ends a line too") << QByteArray("abc\ndef") << "c,d" << true;
        QTest::newRow("empty line between") << QByteArray("a\r\n\r\nb") << "a,,b" << true;
        QTest::newRow("comma matches two lines") << QByteArray("a\r\nb") << "," << true;
        QTest::newRow("comma in one plain line") << QByteArray("ab") << "," << false;
        // The search is matched against the encoded line, so a quote in the post matches only when
        // it is written doubled, and a lone quote matches the quotes that were added. The empty
        // file has no field at all, so it has no quotes.
        QTest::newRow("inner quotes are doubled") << QByteArray("say \"hi\"") << "say \"hi\"" << false;
        QTest::newRow("doubled quotes match") << QByteArray("say \"hi\"") << "say \"\"hi\"\"" << true;
        QTest::newRow("quote matches the added quotes") << QByteArray("x y") << "\"" << true;
        QTest::newRow("quote, plain line") << QByteArray("abc") << "\"" << false;
        QTest::newRow("quote, one empty line") << QByteArray("\r\n") << "\"" << true;
        QTest::newRow("quote, empty file") << QByteArray() << "\"" << false;
        QTest::newRow("quoted field start") << QByteArray("x abc") << "\"x" << true;
        // Blanks at the ends of the search are kept: " abc" needs the blank in the post, and "abc
        // " fails on "abc".
        QTest::newRow("leading blank searched") << QByteArray("x abc") << " abc" << true;
        QTest::newRow("leading blank, no blank in post") << QByteArray("abc") << " abc" << false;
        QTest::newRow("trailing blank searched") << QByteArray("abc") << "abc " << false;
        QTest::newRow("blank then letter") << QByteArray("a b") << " b" << true;
        QTest::newRow("leading tab searched") << QByteArray("x\tabc") << "\tabc" << true;
        // An ideographic space is not a blank, so a search made of it alone is a real search and
        // needs that character in the post.
        QTest::newRow("ideographic space turns the filter on") << QByteArray("abc") << "\u3000" << false;
        QTest::newRow("ideographic space found") << QByteArray("a\u3000b") << "\u3000" << true;
        QTest::newRow("ideographic space is no blank at the ends") << QByteArray("abc") << "\u3000abc" << false;
        // A search made only of blanks or control characters counts as empty and matches any post.
        QTest::newRow("blanks only") << QByteArray("abc") << "  " << true;
        QTest::newRow("controls only") << QByteArray("abc") << " \t\r\n" << true;
        QTest::newRow("empty search") << QByteArray("abc") << "" << true;
        QTest::newRow("any text, empty post") << QByteArray() << "a" << false;
        QTest::newRow("kana") << QByteArray("きょうのメモ") << "メモ" << true;
        // The post's ID is its file name, not its text, so its digits are not searched.
        QTest::newRow("ID is not searched") << QByteArray("abc") << "20240304" << false;
    }

    void matchesSearch()
    {
        QFETCH(QByteArray, post);
        QFETCH(QString, search);
        QFETCH(bool, matches);
        const QString file = testutil::makePost(m_postDir, QStringLiteral("20240304090507"), post);
        QCOMPARE(store::MatchesSearch(search, file), matches);
    }

    void matchesSearch_readsCodePage()
    {
        store::SetAnsiCodePage("CP932");
        const QString file = testutil::dataFile(QStringLiteral("cp932_post.txt"));
        // Under CP932 the fixture's text must decode so that these exact fields, with a further
        // line after the trailing comma, are found.
        QVERIFY(store::MatchesSearch(QStringLiteral("メモ,～二行目～,"), file));
        // This search must not be found in the text decoded under CP932.
        QVERIFY(!store::MatchesSearch(QStringLiteral("縺"), file));
    }

    void blanksOnly_doesNotReadTheFile_data()
    {
        QTest::addColumn<QString>("search");
        QTest::newRow("empty") << "";
        QTest::newRow("blanks") << "   ";
        // \x01 shows that any control character counts as blank, not only the usual whitespace.
        QTest::newRow("controls") << "\t\r\n\x01";
    }

    void blanksOnly_doesNotReadTheFile()
    {
        QFETCH(QString, search);
        // A missing file and a folder both pass, so a blank-only search gives true without opening
        // anything.
        QVERIFY(store::MatchesSearch(search, m_postDir + QStringLiteral("/20240304/missing.txt")));
        QVERIFY(store::MatchesSearch(search, m_tmp->path()));
    }

    void unreadableFile_failsWithOpenMessage()
    {
        const QString file = m_postDir + QStringLiteral("/20240304/missing.txt");
        // The blanks around "a" do not make the search empty, so the file is opened, and errorOf
        // gives the message of the failure: the open message with ENOENT.
        QCOMPARE(testutil::errorOf([&] { store::MatchesSearch(QStringLiteral(" a "), file); }),
                 errors::OpenMessage(file, ENOENT));
    }
};

// Supplies main() without a GUI; the .moc include builds the Q_OBJECT class declared here.
QTEST_GUILESS_MAIN(TestSearch)
#include "tst_search.moc"
