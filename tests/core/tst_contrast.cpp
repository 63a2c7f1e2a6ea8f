// The contrast ratio between two colours, against figures worked out by hand from the WCAG 2
// formulas.
#include "contrast.h"

#include <QTest>

// Two data-driven checks: relative luminance of one 0xRRGGBB colour, and the contrast ratio of
// two.
class TestContrast : public QObject
{
    Q_OBJECT

private slots:
    void luminance_data();
    void luminance();
    void ratio_data();
    void ratio();
};

// The pure primaries show the channel weights 0.2126, 0.7152 and 0.0722.
void TestContrast::luminance_data()
{
    QTest::addColumn<quint32>("rgb");
    QTest::addColumn<double>("expected");

    QTest::newRow("black") << 0x000000u << 0.0;
    QTest::newRow("white") << 0xFFFFFFu << 1.0;
    QTest::newRow("red") << 0xFF0000u << 0.2126;
    QTest::newRow("green") << 0x00FF00u << 0.7152;
    QTest::newRow("blue") << 0x0000FFu << 0.0722;
    // 10/255 is below the knee, where the curve is the straight line c / 12.92.
    QTest::newRow("near black") << 0x0A0A0Au << 10 / 255.0 / 12.92;
    // 128/255 lies above the knee and takes the power curve. With equal channels the weights sum
    // to 1, so the luminance is that channel's linear value.
    QTest::newRow("middle grey") << 0x808080u << 0.2158605;
}

void TestContrast::luminance()
{
    QFETCH(quint32, rgb);
    QFETCH(double, expected);

    // The failure message prints the actual value to 10 significant digits.
    QVERIFY2(qAbs(contrast::RelativeLuminance(rgb) - expected) < 1e-6,
             qPrintable(QString::number(contrast::RelativeLuminance(rgb), 'g', 10)));
}

// The expected ratios are rounded to four decimals, hence the 1e-3 tolerance in ratio().
void TestContrast::ratio_data()
{
    QTest::addColumn<quint32>("first");
    QTest::addColumn<quint32>("second");
    QTest::addColumn<double>("expected");

    // (1 + 0.05) / (0 + 0.05) = 21.
    QTest::newRow("black on white") << 0x000000u << 0xFFFFFFu << 21.0;
    // Swapping the colours gives the same ratio, so the lighter one is always the numerator.
    QTest::newRow("white on black, either order") << 0xFFFFFFu << 0x000000u << 21.0;
    QTest::newRow("same colour") << 0x3C3C3Cu << 0x3C3C3Cu << 1.0;
    QTest::newRow("grey 808080 on white fails AA") << 0x808080u << 0xFFFFFFu << 3.9494;
    QTest::newRow("grey 767676 on white just passes") << 0x767676u << 0xFFFFFFu << 4.5418;
    QTest::newRow("Windows blue 0078D7 on white just fails") << 0x0078D7u << 0xFFFFFFu << 4.4989;
}

void TestContrast::ratio()
{
    QFETCH(quint32, first);
    QFETCH(quint32, second);
    QFETCH(double, expected);

    const double ratio = contrast::ContrastRatio(first, second);
    QVERIFY2(qAbs(ratio - expected) < 1e-3, qPrintable(QString::number(ratio, 'f', 5)));
}

QTEST_GUILESS_MAIN(TestContrast)
#include "tst_contrast.moc"
