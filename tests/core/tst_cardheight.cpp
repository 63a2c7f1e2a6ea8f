// The card height rule: lines of the text, screen lines per line, and the card's height.
#include "cardheight.h"

#include <QTest>

#include <cmath>

class tst_CardHeight : public QObject
{
    Q_OBJECT

private slots:
    void cardLines_data();
    void cardLines();
    void shownLines_data();
    void shownLines();
    void ruleLines_data();
    void ruleLines();
    void cardHeight_data();
    void cardHeight();
    void dateLabelHeight_data();
    void dateLabelHeight();
};

void tst_CardHeight::cardLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");

    // Empty text has no lines, yet a lone break gives two empty lines, as the last row shows.
    QTest::newRow("empty text has no lines") << "" << QStringList();
    QTest::newRow("one line") << "abc" << QStringList({"abc"});
    QTest::newRow("CR LF") << "ab\r\ncd" << QStringList({"ab", "cd"});
    // CR LF counts as one break, while a lone CR and a lone LF each count as one too.
    QTest::newRow("lone CR and LF") << "a\rb\nc" << QStringList({"a", "b", "c"});
    // A trailing break still starts a line, so "abc\r\n" ends with an empty one.
    QTest::newRow("trailing CR LF gives an empty last line") << "abc\r\n" << QStringList({"abc", ""});
    QTest::newRow("empty line between") << "a\r\n\r\nb" << QStringList({"a", "", "b"});
    QTest::newRow("only a break") << "\r\n" << QStringList({"", ""});
}

void tst_CardHeight::cardLines()
{
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    QCOMPARE(cardheight::CardLines(text), lines);
}

void tst_CardHeight::shownLines_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("shown");

    // A line exactly MaxShownCharacters long, the most that is kept before cutting.
    const QString limit(cardheight::MaxShownCharacters, u'x');
    QTest::newRow("short post whole") << QStringList({"a", "", "b"}) << QStringList({"a", "", "b"});
    QTest::newRow("exactly the character limit") << QStringList({limit}) << QStringList({limit});
    // Over the limit, the text is cut at the limit and a single ellipsis is added: "yz" becomes
    // "…".
    QTest::newRow("one long line cut") << QStringList({limit + QStringLiteral("yz")}) << QStringList({limit + u'…'});
    // The limit counts characters across all lines: "abc" uses 3, so the second line keeps 3 fewer
    // before its ellipsis.
    QTest::newRow("limit reached in a later line")
        << QStringList({QStringLiteral("abc"), limit})
        << QStringList({QStringLiteral("abc"), limit.left(limit.size() - 3) + u'…'});
    // One line too many: the extra line is dropped and the last kept line gets the ellipsis.
    QStringList many(cardheight::MaxShownLines + 1, QStringLiteral("l"));
    QStringList manyShown(cardheight::MaxShownLines, QStringLiteral("l"));
    manyShown.last() += u'…';
    QTest::newRow("too many lines") << many << manyShown;
    // Exactly MaxShownLines lines are kept whole, with no ellipsis.
    QTest::newRow("exactly the line limit") << manyShown.mid(0, cardheight::MaxShownLines - 1) + QStringList({"l"})
                                            << manyShown.mid(0, cardheight::MaxShownLines - 1) + QStringList({"l"});
}

void tst_CardHeight::shownLines()
{
    QFETCH(QStringList, lines);
    QFETCH(QStringList, shown);
    QCOMPARE(cardheight::ShownLines(lines), shown);
}

void tst_CardHeight::ruleLines_data()
{
    QTest::addColumn<qreal>("lineWidth");
    QTest::addColumn<qreal>("labelWidth");
    QTest::addColumn<int>("lines");

    // The rows fit floor(lineWidth / labelWidth) + 1, so reaching the width exactly already wraps:
    // 500 / 200 = 2.5 gives 3.
    QTest::newRow("empty line") << 0.0 << 200.0 << 1;
    QTest::newRow("slightly narrower") << 199.5 << 200.0 << 1;
    QTest::newRow("exactly as wide") << 200.0 << 200.0 << 2;
    QTest::newRow("2.5 times as wide") << 500.0 << 200.0 << 3;
    // A label without width still counts one line for the text.
    QTest::newRow("label without width") << 500.0 << 0.0 << 1;
}

void tst_CardHeight::ruleLines()
{
    QFETCH(qreal, lineWidth);
    QFETCH(qreal, labelWidth);
    QFETCH(int, lines);
    QCOMPARE(cardheight::RuleLines(lineWidth, labelWidth), lines);
}

void tst_CardHeight::cardHeight_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<float>("lineHeight");
    QTest::addColumn<int>("dateLabelHeight");
    QTest::addColumn<int>("height");

    QTest::newRow("three short lines") << 3 << 16.0f << 17 << 83;
    QTest::newRow("no lines") << 0 << 16.0f << 17 << 35;
    // 2 × 15.25 = 30.5 is rounded up to 31, so the last line is never clipped: 31 + 2 + 17 + 16 =
    // 66.
    QTest::newRow("fraction rounds up, never clips") << 2 << 15.25f << 17 << 66;
    QTest::newRow("larger date label grows the fixed part") << 3 << 16.0f << 28 << 94;
}

// The text label keeps the lines and 2 more, whatever the date label takes.
void tst_CardHeight::cardHeight()
{
    QFETCH(int, lines);
    QFETCH(float, lineHeight);
    QFETCH(int, dateLabelHeight);
    QFETCH(int, height);
    QCOMPARE(cardheight::CardHeight(lines, lineHeight, dateLabelHeight), height);
    // TextLabelHeight must undo CardHeight: taking away the date label leaves the rounded-up lines
    // plus 2.
    QCOMPARE(cardheight::TextLabelHeight(height, dateLabelHeight), int(std::ceil(lines * lineHeight)) + 2);
    // The two-argument overload uses the default date label height, so it is only checked on rows
    // that use that height.
    if (dateLabelHeight == cardheight::DateLabelHeight)
        QCOMPARE(cardheight::CardHeight(lines, lineHeight), height);
}

void tst_CardHeight::dateLabelHeight_data()
{
    QTest::addColumn<int>("lineSpacing");
    QTest::addColumn<int>("height");

    // The rows fit max(17, lineSpacing + 2): 13 + 2 = 15 stays at 17, 16 + 2 = 18 and 26 + 2 = 28.
    QTest::newRow("small font keeps 17") << 13 << 17;
    QTest::newRow("15 plus room is exactly 17") << 15 << 17;
    QTest::newRow("16 needs 18") << 16 << 18;
    QTest::newRow("twice the default font") << 26 << 28;
}

void tst_CardHeight::dateLabelHeight()
{
    QFETCH(int, lineSpacing);
    QFETCH(int, height);
    QCOMPARE(cardheight::DateLabelHeightFor(lineSpacing), height);
}

QTEST_GUILESS_MAIN(tst_CardHeight)
#include "tst_cardheight.moc"
