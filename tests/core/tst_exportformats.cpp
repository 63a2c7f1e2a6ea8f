// The export's formats: chosen by the file's extension, JSON that parses back to the posts, and
// Markdown that shows every line of a post as it was written.
#include "exportformats.h"
#include "rowfilter.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using exportformats::Format;

// Declares the enum to the meta-type system so it can be a QTest data column and be checked by
// QTEST.
Q_DECLARE_METATYPE(exportformats::Format)

namespace {

// Builds a viewer row from a date text and a post's text: the aggregate's fields in order are the
// date text, the text with its newlines removed, the whole text as written, and rowfilter::Fold of
// the joined text; only wholeText is read by name in these tests.
viewerrows::Row row(const QString &dateText, const QString &wholeText)
{
    const QString text = QString(wholeText).remove(u'\n');
    return {dateText, text, wholeText, rowfilter::Fold(text)};
}

} // namespace

class tst_ExportFormats : public QObject
{
    Q_OBJECT

private slots:
    void formatOf_data();
    void formatOf();
    void tsv_unchanged();
    void json_parsesBackToThePosts();
    void json_exactBytes();
    void json_noRows();
    void markdown_lineByLine();
    void markdownLine_data();
    void markdownLine();
};

void tst_ExportFormats::formatOf_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<Format>("format");
    QTest::newRow("txt") << "/home/me/Posts_20200301_20200318.txt" << Format::Tsv;
    QTest::newRow("md") << "/home/me/notes.md" << Format::Markdown;
    // Extensions match without regard to case, and both md and markdown mean Markdown.
    QTest::newRow("markdown, capitals") << "/home/me/notes.MarkDown" << Format::Markdown;
    QTest::newRow("json") << "/home/me/notes.json" << Format::Json;
    QTest::newRow("JSON") << "/home/me/notes.JSON" << Format::Json;
    // A missing or unrecognised extension falls back to TSV.
    QTest::newRow("no extension") << "/home/me/notes" << Format::Tsv;
    QTest::newRow("other extension") << "/home/me/notes.csv" << Format::Tsv;
    // Only the last suffix of the file name counts, so a dot in a folder name or an md before
    // another suffix does not choose Markdown.
    QTest::newRow("extension of a folder only") << "/home/me.md/notes" << Format::Tsv;
    QTest::newRow("md inside the name") << "/home/me/notes.md.txt" << Format::Tsv;
}

void tst_ExportFormats::formatOf()
{
    QFETCH(QString, file);
    QTEST(exportformats::FormatOf(file), "format");
}

void tst_ExportFormats::tsv_unchanged()
{
    const QList<viewerrows::Row> rows{row(QStringLiteral("2020/03/18 12:00:00"), QStringLiteral("a\nb"))};
    // TSV output is the viewer's existing export byte for byte, so this format adds nothing of its
    // own.
    QCOMPARE(exportformats::Bytes(Format::Tsv, rows), viewerrows::ExportBytes(rows));
}

void tst_ExportFormats::json_parsesBackToThePosts()
{
    const QList<viewerrows::Row> rows{
        row(QStringLiteral("2020/03/18 12:00:00"), QStringLiteral("一行目\n\n三行目 \"引用\" \\ パス\t終わり")),
        row(QStringLiteral("2020/03/17 08:00:05"), QStringLiteral("\u0001制御 </script> 𠮷")),
        row(QStringLiteral("2020/03/16 00:00:00"), QString())};
    const QByteArray bytes = exportformats::Bytes(Format::Json, rows);
    QVERIFY(!bytes.startsWith("\xEF\xBB\xBF"));
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    QCOMPARE(error.error, QJsonParseError::NoError);
    const QJsonArray array = document.array();
    QCOMPARE(array.size(), 3);
    // The id is the date text's digits alone, "2020/03/18 12:00:00" giving "20200318120000"; the
    // time keeps the same fields with a T between date and time.
    const QStringList ids{"20200318120000", "20200317080005", "20200316000000"};
    const QStringList times{"2020-03-18T12:00:00", "2020-03-17T08:00:05", "2020-03-16T00:00:00"};
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QJsonObject post = array.at(i).toObject();
        // QJsonObject::keys returns the names sorted, so this checks which keys exist, not their
        // order in the file; that order, id then time then text, is fixed by json_exactBytes.
        QCOMPARE(post.keys(), (QStringList{"id", "text", "time"}));
        QCOMPARE(post.value(u"id").toString(), ids.at(i));
        QCOMPARE(post.value(u"time").toString(), times.at(i));
        // The text field is the whole text with its newlines, not the joined text.
        QCOMPARE(post.value(u"text").toString(), rows.at(i).wholeText);
    }
}

void tst_ExportFormats::json_exactBytes()
{
    const QList<viewerrows::Row> rows{row(QStringLiteral("2020/03/18 12:00:00"), QStringLiteral("あ\n\"b\"")),
                                      row(QStringLiteral("2020/03/17 08:00:00"), QStringLiteral("c"))};
    // One object per line, indented two spaces, with a blank after each colon and comma and a
    // newline after the closing bracket; non-ASCII text is written as raw UTF-8, while the newline
    // and the quotes are backslash-escaped.
    QCOMPARE(exportformats::Json(rows),
             QByteArray("[\n"
                        "  {\"id\": \"20200318120000\", \"time\": \"2020-03-18T12:00:00\", \"text\": "
                        "\"\xE3\x81\x82\\n\\\"b\\\"\"},\n"
                        "  {\"id\": \"20200317080000\", \"time\": \"2020-03-17T08:00:00\", \"text\": \"c\"}\n"
                        "]\n"));
}

void tst_ExportFormats::json_noRows()
{
    // An empty list still gives a valid empty array followed by a newline.
    QCOMPARE(exportformats::Json({}), QByteArray("[]\n"));
    QCOMPARE(QJsonDocument::fromJson(exportformats::Json({})).array().size(), 0);
}

void tst_ExportFormats::markdown_lineByLine()
{
    const QList<viewerrows::Row> rows{
        row(QStringLiteral("2020/03/18 12:00:00"),
            QStringLiteral("# 見出しではない\n一行目\n二行目\n\n段落\n\n\n最後")),
        row(QStringLiteral("2020/03/17 08:00:00"), QStringLiteral("- 箇条書きではない\n#タグ"))};
    const QByteArray bytes = exportformats::Bytes(Format::Markdown, rows);
    QVERIFY(!bytes.startsWith("\xEF\xBB\xBF"));
    const QStringList lines = QString::fromUtf8(bytes).split(u'\n');
    // Each post becomes a level-two heading with its date, an empty line, then its lines; a line
    // followed by another non-empty line ends with a backslash so the break is kept, and empty
    // lines stay as written to part paragraphs. Posts are parted by one empty line and the bytes
    // end with a single newline, hence the final empty string after splitting.
    const QStringList expected{
        "## 2020/03/18 12:00:00", "", "\\# 見出しではない\\",   "一行目\\", "二行目", "", "段落", "", "", "最後", "",
        "## 2020/03/17 08:00:00", "", "\\- 箇条書きではない\\", "\\#タグ",  "",
    };
    QCOMPARE(lines, expected);
}

void tst_ExportFormats::markdownLine_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("shown");
    QTest::newRow("plain text") << "買い物 メモ"
                                << "買い物 メモ";
    QTest::newRow("heading") << "## 二"
                             << "\\## 二";
    QTest::newRow("quote") << "> 引用"
                           << "\\> 引用";
    QTest::newRow("list items") << "* a"
                                << "\\* a";
    QTest::newRow("plus item") << "+ a"
                               << "\\+ a";
    // Only the punctuation after the digits is escaped; the digits themselves stay.
    QTest::newRow("ordered item") << "1. a"
                                  << "1\\. a";
    QTest::newRow("ordered item with a parenthesis") << "12) a"
                                                     << "12\\) a";
    QTest::newRow("a number alone") << "1."
                                    << "1\\.";
    // A dot followed by a digit cannot end a list marker, so the date is left alone.
    QTest::newRow("a date") << "2020.3.18 に"
                            << "2020.3.18 に";
    // Ten digits are too many for an ordered list marker, so nothing is escaped.
    QTest::newRow("ten digits are no item") << "1234567890. a"
                                            << "1234567890. a";
    QTest::newRow("indented marker") << "  - a"
                                     << "  \\- a";
    // Escaping the first character is enough to stop a rule or a heading underline from forming.
    QTest::newRow("rule") << "---"
                          << "\\---";
    QTest::newRow("heading underline") << "==="
                                       << "\\===";
    QTest::newRow("table row") << "|a|b|"
                               << "\\|a|b|";
    QTest::newRow("table delimiter") << ":--|--"
                                     << "\\:--|--";
    // Every backtick and tilde is escaped, not only the first.
    QTest::newRow("code fence") << "```"
                                << "\\`\\`\\`";
    QTest::newRow("tilde fence") << "~~~"
                                 << "\\~\\~\\~";
    // Four blanks would start a code block; writing the first one as a character reference keeps
    // the indentation without that effect.
    QTest::newRow("indented code") << "    code"
                                   << "&#32;   code";
    QTest::newRow("tab indent") << "\tcode"
                                << "&#9;code";
    // Up to three blanks may stand before a marker, and the marker after them is still escaped.
    QTest::newRow("three blanks are no code") << "   - a"
                                              << "   \\- a";
    // Emphasis characters are escaped anywhere in the line, not just at its start.
    QTest::newRow("emphasis") << "2*3*4 と _x_"
                              << "2\\*3\\*4 と \\_x\\_";
    // The closing square bracket is escaped too, but parentheses are not.
    QTest::newRow("link") << "[a](b)"
                          << "\\[a\\](b)";
    QTest::newRow("HTML") << "<b>太字</b>"
                          << "\\<b>太字\\</b>";
    QTest::newRow("backslash") << "C:\\dir\\"
                               << "C:\\\\dir\\\\";
    // An ampersand is escaped only where it begins something shaped like an entity; a lone one or
    // one inside a word is kept.
    QTest::newRow("entity") << "&amp; & AT&T"
                            << "\\&amp; & AT&T";
    QTest::newRow("numeric entity") << "&#35;"
                                    << "\\&#35;";
    // A hash mark away from the line start cannot form a heading and is kept.
    QTest::newRow("hash inside a line") << "a #tag"
                                        << "a #tag";
    // Full-width forms are not Markdown syntax and are left unchanged.
    QTest::newRow("full-width marks stay") << "＃ー"
                                           << "＃ー";
    QTest::newRow("blanks only") << "   "
                                 << "   ";
}

void tst_ExportFormats::markdownLine()
{
    QFETCH(QString, line);
    QTEST(exportformats::MarkdownLine(line), "shown");
}

QTEST_GUILESS_MAIN(tst_ExportFormats)
#include "tst_exportformats.moc"
