// Lines and blanks: how a text splits into lines, and what counts as blank.
#include "textlines.h"

#include <QTest>

// Data-driven Qt Test cases for the textlines functions; each _data slot's rows feed the slot of
// the same name.
class tst_TextLines : public QObject
{
    Q_OBJECT

private slots:
    void split_data();
    void split();
    void isBlank_data();
    void isBlank();
    void trimmedOfBlanks_data();
    void trimmedOfBlanks();
    void headline_data();
    void headline();
};

void tst_TextLines::split_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("linesKeepingLastEmpty");

    // Empty text gives no lines at all in both splits, not one empty line.
    QTest::newRow("empty") << "" << QStringList() << QStringList();
    QTest::newRow("one line") << "abc" << QStringList({"abc"}) << QStringList({"abc"});
    // CR LF counts as one break, and a lone CR or a lone LF as one each, so the three styles mixed
    // give four lines.
    QTest::newRow("CR LF, lone CR, lone LF")
        << "a\r\nb\rc\nd" << QStringList({"a", "b", "c", "d"}) << QStringList({"a", "b", "c", "d"});
    // The two splits differ only after a final break: Split drops the empty line that follows it,
    // SplitKeepingLastEmpty keeps it, so "a\r\n" gives one line against two.
    QTest::newRow("break at the end") << "a\r\n" << QStringList({"a"}) << QStringList({"a", ""});
    // LF then CR is no pair: each is its own break, with an empty line between them.
    QTest::newRow("LF CR is two breaks") << "a\n\rb" << QStringList({"a", "", "b"}) << QStringList({"a", "", "b"});
    // A text of only one break is one empty line for Split and two for SplitKeepingLastEmpty.
    QTest::newRow("only a break") << "\n" << QStringList({""}) << QStringList({"", ""});
    // U+2028 stays inside the line and splits nothing.
    QTest::newRow("line separator is no break") << "a\u2028b" << QStringList({"a\u2028b"}) << QStringList({"a\u2028b"});
}

void tst_TextLines::split()
{
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    QFETCH(QStringList, linesKeepingLastEmpty);
    QCOMPARE(textlines::Split(text), lines);
    QCOMPARE(textlines::SplitKeepingLastEmpty(text), linesKeepingLastEmpty);
}

void tst_TextLines::isBlank_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("blank");

    QTest::newRow("empty") << "" << true;
    QTest::newRow("spaces, tabs and breaks") << " \t\n \r\n" << true;
    // Control characters and NUL count as blank along with space, tab, CR and LF. The next rows
    // mark the edge: the ideographic space, the no-break space and DEL do not.
    QTest::newRow("control characters") << QString(QChar(0x01)) + QChar(0x1F) << true;
    QTest::newRow("NUL") << QString(QChar(0)) << true;
    QTest::newRow("ideographic space") << "\u3000\u3000" << false;
    QTest::newRow("non-breaking space") << "\u00A0" << false;
    QTest::newRow("DEL") << "\u007F" << false;
    QTest::newRow("a letter among blanks") << "  a  " << false;
}

void tst_TextLines::isBlank()
{
    QFETCH(QString, text);
    QFETCH(bool, blank);
    QCOMPARE(textlines::IsBlank(text), blank);
}

void tst_TextLines::trimmedOfBlanks_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("trimmed");

    QTest::newRow("blanks only") << " \t\r\n"
                                 << "";
    QTest::newRow("both ends") << "\t a b \n"
                               << "a b";
    // Trimming uses the same sense of blank, so an ideographic or no-break space at an end is
    // kept.
    QTest::newRow("ideographic space kept") << "\u3000a "
                                            << "\u3000a";
    QTest::newRow("no-break space kept") << " \u00A0"
                                         << "\u00A0";
}

void tst_TextLines::trimmedOfBlanks()
{
    QFETCH(QString, text);
    QFETCH(QString, trimmed);
    // The result of TrimmedOfBlanks is turned into a QString with toString before it is compared.
    QCOMPARE(textlines::TrimmedOfBlanks(text).toString(), trimmed);
}

void tst_TextLines::headline_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("maxLength");
    QTest::addColumn<QString>("headline");

    QTest::newRow("first line") << "first\nsecond" << 10 << "first";
    QTest::newRow("CR LF") << "first\r\nsecond" << 10 << "first";
    QTest::newRow("lone CR") << "first\rsecond" << 10 << "first";
    // Headline takes the first line that is not blank, trimmed of blanks at both ends; blank or
    // empty text gives an empty headline.
    QTest::newRow("blank lines skipped, line trimmed") << " \r\n\t\n  買い物 \nパン" << 10 << "買い物";
    QTest::newRow("blank text") << " \n\t\r\n" << 10 << "";
    QTest::newRow("empty text") << "" << 10 << "";
    QTest::newRow("exactly the length") << "abcde" << 5 << "abcde";
    // maxLength counts the ellipsis too: with 5, "abcdef" keeps four letters plus "…", while a
    // text of exactly 5 is kept whole with no ellipsis.
    QTest::newRow("cut, with an ellipsis within the length") << "abcdef" << 5 << "abcd…";
    // The ideographic space is not blank, so a line of it alone is the headline and is not
    // trimmed.
    QTest::newRow("ideographic space is no blank") << "\u3000\nx" << 10 << "\u3000";
    // The emoji is two UTF-16 units. With 4, "ab" plus the pair would fill all four units and
    // leave no room for "…", and half a pair is never kept, so the result is "ab…", three units.
    // With 5, "ab😀" takes four units and "…" the fifth.
    QTest::newRow("no surrogate half") << QStringLiteral("ab😀cd") << 4 << "ab…";
    QTest::newRow("surrogate pair kept whole") << QStringLiteral("ab😀cd") << 5 << QStringLiteral("ab😀…");
}

void tst_TextLines::headline()
{
    QFETCH(QString, text);
    QFETCH(int, maxLength);
    QFETCH(QString, headline);
    QCOMPARE(textlines::Headline(text, maxLength), headline);
}

QTEST_GUILESS_MAIN(tst_TextLines)
#include "tst_textlines.moc"
