// One family for Latin and Japanese text: the choice among installed families, and the
// application font made one that holds Japanese where the system has such a font.
#include "japanesefont.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QTest>

using namespace Qt::StringLiterals;

class tst_JapaneseFont : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    void family_firstInstalledWithJapanese();
    void install_keepsSizeAndHoldsJapanese();
    void install_keepsFontThatHasJapanese();

private:
    QFont m_start = QApplication::font();
};

void tst_JapaneseFont::cleanup()
{
    QApplication::setFont(m_start);
}

void tst_JapaneseFont::family_firstInstalledWithJapanese()
{
    const QStringList japanese = QFontDatabase::families(QFontDatabase::Japanese);
    QCOMPARE(JapaneseFamily({u"No Such Family 1"_s, u"No Such Family 2"_s}), QString());
    if (japanese.isEmpty())
        QSKIP("no font with Japanese is installed");
    QCOMPARE(JapaneseFamily({u"No Such Family"_s, japanese.constLast(), japanese.constFirst()}), japanese.constLast());
    // Families are matched whatever their letter case, as fontconfig does.
    QCOMPARE(JapaneseFamily({japanese.constFirst().toUpper()}), japanese.constFirst().toUpper());
    // A family without Japanese is passed over.
    const QStringList latin = QFontDatabase::families(QFontDatabase::Latin);
    for (const QString &family : latin) {
        if (!japanese.contains(family)) {
            QCOMPARE(JapaneseFamily({family, japanese.constFirst()}), japanese.constFirst());
            break;
        }
    }
}

void tst_JapaneseFont::install_keepsSizeAndHoldsJapanese()
{
    const QStringList known = {u"Noto Sans CJK JP"_s, u"Source Han Sans JP"_s, u"IPAPGothic"_s, u"IPAexGothic"_s,
                               u"Takao PGothic"_s,    u"VL PGothic"_s,         u"IPAGothic"_s};
    if (JapaneseFamily(known).isEmpty())
        QSKIP("none of the common Japanese fonts is installed");
    QFont start = QApplication::font();
    start.setFamilies({u"DejaVu Sans"_s});
    start.setPointSizeF(11.5);
    QApplication::setFont(start);

    const QString family = InstallJapaneseFont();

    QVERIFY2(QFontDatabase::writingSystems(family).contains(QFontDatabase::Japanese), qPrintable(family));
    QCOMPARE(QFontInfo(QApplication::font()).family(), family);
    QCOMPARE(QApplication::font().pointSizeF(), 11.5);
    // Latin letters come from the same family as the kana: one line, one font.
    QFontMetrics metrics(QApplication::font());
    QVERIFY(metrics.inFont(u'A') && metrics.inFont(QChar(0x3042)));
}

void tst_JapaneseFont::install_keepsFontThatHasJapanese()
{
    const QStringList japanese = QFontDatabase::families(QFontDatabase::Japanese);
    if (japanese.isEmpty())
        QSKIP("no font with Japanese is installed");
    QFont start = QApplication::font();
    start.setFamilies({japanese.constLast()});
    QApplication::setFont(start);

    QCOMPARE(InstallJapaneseFont(), QFontInfo(start).family());
    QCOMPARE(QApplication::font().families(), QStringList(japanese.constLast()));
}

QTEST_MAIN(tst_JapaneseFont)
#include "tst_japanesefont.moc"
