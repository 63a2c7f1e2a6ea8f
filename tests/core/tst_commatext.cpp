// The comma text that holds the unsent draft in Settings.ini: encoding, decoding of hand-written
// texts, and that every list of lines comes back unchanged.
#include "settings.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestCommaText : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip_data();
    void roundTrip();
    void decodeHandWritten_data();
    void decodeHandWritten();
};

// Each row gives the exact text the encoder must produce, and the test also decodes that text
// back. Encoding is therefore fixed to one text per list, not just any text that decodes
// correctly.
void TestCommaText::roundTrip_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("text");

    // The trailing empty line is written as nothing after the last comma, because decoding "a,"
    // yields an empty last field.
    QTest::newRow("a, b c, empty line") << QStringList{u"a"_s, u"b c"_s, QString()} << u"a,\"b c\","_s;
    // A lone empty line must be quoted, since an empty text decodes to no lines at all.
    QTest::newRow("one empty line") << QStringList{QString()} << u"\"\""_s;
    QTest::newRow("no lines") << QStringList() << QString();
    // Inner double quotes are doubled and the field is quoted. The next two rows show this happens
    // even with no blanks around them.
    QTest::newRow("double quote inside") << QStringList{u"say \"hi\""_s} << u"\"say \"\"hi\"\"\""_s;
    QTest::newRow("double quote alone") << QStringList{u"\""_s} << u"\"\"\"\""_s;
    QTest::newRow("double quote without blanks") << QStringList{u"a\"b"_s} << u"\"a\"\"b\""_s;
    QTest::newRow("leading and trailing blanks") << QStringList{u"  x "_s, u"y"_s} << u"\"  x \",y"_s;
    QTest::newRow("blank only") << QStringList{u" "_s} << u"\" \""_s;
    QTest::newRow("commas") << QStringList{u"a,b"_s, u","_s} << u"\"a,b\",\",\""_s;
    // Unquoted tabs and characters below 32 would be skipped by the decoder, so fields holding
    // them are quoted.
    QTest::newRow("tab and control characters")
        << QStringList{u"a\tb"_s, u"\x01"_s, u"\x1f"_s} << u"\"a\tb\",\"\x01\",\"\x1f\""_s;
    QTest::newRow("two empty lines") << QStringList{QString(), QString()} << u","_s;
    QTest::newRow("empty line first") << QStringList{QString(), u"a"_s} << u",a"_s;
    QTest::newRow("empty line in the middle") << QStringList{u"a"_s, QString(), u"b"_s} << u"a,,b"_s;
    // DEL, the ideographic space and other characters above the space stay bare.
    QTest::newRow("characters above 32 are never quoted")
        << QStringList{u"k=v;x"_s, u"日本語"_s, u"ｘ\u3000ｙ"_s, u"\x7f"_s, u"'"_s}
        << u"k=v;x,日本語,ｘ\u3000ｙ,\x7f,'"_s;
    // CR LF inside a line survives only because the field is quoted.
    QTest::newRow("line break inside a line") << QStringList{u"a\r\nb"_s} << u"\"a\r\nb\""_s;
}

// Both directions run on the same row, so the two functions must be exact inverses for these
// lists.
void TestCommaText::roundTrip()
{
    QFETCH(QStringList, lines);
    QFETCH(QString, text);

    QCOMPARE(settings::EncodeCommaText(lines), text);
    QCOMPARE(settings::DecodeCommaText(text), lines);
}

// These texts are ones the encoder never makes, so they are only decoded. Blanks and control
// characters outside quotes separate fields or are skipped.
void TestCommaText::decodeHandWritten_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("empty") << QString() << QStringList();
    QTest::newRow("blanks only") << u"  \t "_s << QStringList();
    // A blank ends an unquoted field, yet blanks next to commas add no empty fields (next row).
    QTest::newRow("blank separates unquoted fields") << u"a b"_s << QStringList{u"a"_s, u"b"_s};
    QTest::newRow("blanks around fields and commas") << u"  a , b  "_s << QStringList{u"a"_s, u"b"_s};
    QTest::newRow("control characters skipped") << u"\x01"
                                                   "a\x1f,\tb"_s
                                                << QStringList{u"a"_s, u"b"_s};
    // A comma at the very end adds one empty field. With blanks after it, as in the next row, no
    // field is added.
    QTest::newRow("comma at the very end") << u"a,"_s << QStringList{u"a"_s, QString()};
    QTest::newRow("comma then blanks at the end") << u"a, "_s << QStringList{u"a"_s};
    QTest::newRow("comma alone") << u","_s << QStringList{QString(), QString()};
    QTest::newRow("two commas") << u"a,,b"_s << QStringList{u"a"_s, QString(), u"b"_s};
    QTest::newRow("quoted field with comma") << u"\"a,b\",c"_s << QStringList{u"a,b"_s, u"c"_s};
    QTest::newRow("quoted then blanks and comma") << u"\"x y\"  ,  z"_s << QStringList{u"x y"_s, u"z"_s};
    // Text right after a closing quote starts a new field with no comma needed.
    QTest::newRow("text right after closing quote") << u"\"a\"b"_s << QStringList{u"a"_s, u"b"_s};
    // An unclosed quote swallows everything after it, commas and blanks included.
    QTest::newRow("unclosed quote runs to the end") << u"\"ab, c"_s << QStringList{u"ab, c"_s};
    QTest::newRow("unclosed after doubled quote") << u"\"a\"\"b"_s << QStringList{u"a\"b"_s};
    QTest::newRow("two empty quoted fields") << u"\"\",\"\""_s << QStringList{QString(), QString()};
    QTest::newRow("doubled quote alone") << u"\"\"\"\""_s << QStringList{u"\""_s};
    QTest::newRow("quote in an unquoted field is kept") << u"a\"b"_s << QStringList{u"a\"b"_s};
    // The text has no rule for NUL; stopping there, as a C string would, keeps the decoding finite.
    QTest::newRow("NUL ends the text") << QStringView(u"a\0b,c", 5).toString() << QStringList{u"a"_s};
    // The NUL ends the text even inside quotes, so the open quoted field is cut to "a" and ",c" is
    // never read.
    QTest::newRow("NUL inside quotes ends the text") << QStringView(u"\"a\0b\",c", 7).toString() << QStringList{u"a"_s};
}

void TestCommaText::decodeHandWritten()
{
    QFETCH(QString, text);
    QFETCH(QStringList, lines);

    QCOMPARE(settings::DecodeCommaText(text), lines);
}

QTEST_GUILESS_MAIN(TestCommaText)
#include "tst_commatext.moc"
