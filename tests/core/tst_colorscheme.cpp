// The colour scheme setting: how Settings.ini spells it, how it is read and written, and what
// the desktop portal's answer means.
#include "colorscheme.h"
#include "settings.h"
#include "testutil.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using colorscheme::Choice;

namespace {

// The UTF-8 byte-order mark, which the expected bytes below show at the start of every file the
// program writes.
const QByteArray Bom = QByteArrayLiteral("\xEF\xBB\xBF");

// The way a close writes the file: both sections, CR LF, an empty line after each.
const QByteArray Closed =
    Bom + QByteArrayLiteral("[position]\r\nLeft=0\r\n\r\n[Content]\r\nText=\r\nCheckDel=1\r\n\r\n");

} // namespace

// init runs before each test function and before each data row, so every case starts with a fresh,
// empty folder.
class TestColorScheme : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void readFromFile_data();
    void readFromFile();
    void textOfEachChoice_data();
    void textOfEachChoice();
    void written_data();
    void written();
    void closeKeepsTheChoice();
    void portalValue_data();
    void portalValue();
    void darkness_data();
    void darkness();

private:
    QString iniPath() const { return m_dir->filePath(u"Settings.ini"_s); }

    // Held by pointer so that init can replace it with a new QTemporaryDir, whose destructor
    // deletes the folder of the case before.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestColorScheme::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestColorScheme::readFromFile_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Choice>("expected");

    // A missing file, a missing key and any value that is not one of the three names all give
    // System.
    QTest::newRow("no file") << QByteArray() << Choice::System;
    QTest::newRow("no key") << Closed << Choice::System;
    QTest::newRow("system") << Bom + "[Content]\r\nColorScheme=system\r\n" << Choice::System;
    QTest::newRow("light") << Bom + "[Content]\r\nColorScheme=light\r\n" << Choice::Light;
    QTest::newRow("dark") << Bom + "[Content]\r\nColorScheme=dark\r\n" << Choice::Dark;
    // Section and key names match without regard to case, blanks around the value are dropped, and
    // a file with no BOM and LF breaks is read as well.
    QTest::newRow("hand-edited case and blanks") << QByteArray("[content]\ncolorscheme =  Dark  \n") << Choice::Dark;
    QTest::newRow("unknown value") << Bom + "[Content]\r\nColorScheme=sepia\r\n" << Choice::System;
    QTest::newRow("empty value") << Bom + "[Content]\r\nColorScheme=\r\n" << Choice::System;
    QTest::newRow("number") << Bom + "[Content]\r\nColorScheme=1\r\n" << Choice::System;
    // ColorScheme only counts in [Content]; the same key in [position] is ignored.
    QTest::newRow("wrong section") << Bom + "[position]\r\nColorScheme=dark\r\n" << Choice::System;
    // A repeated key is read from its last occurrence.
    QTest::newRow("last occurrence wins") << Bom + "[Content]\r\nColorScheme=dark\r\nColorScheme=light\r\n"
                                          << Choice::Light;
}

void TestColorScheme::readFromFile()
{
    QFETCH(QByteArray, bytes);
    QFETCH(Choice, expected);
    // An empty byte array marks the no-file row: nothing is written, so the reader meets a missing
    // file.
    if (!bytes.isEmpty())
        testutil::writeBytes(iniPath(), bytes);

    QCOMPARE(settings::ReadSettings(iniPath(), u"/p"_s).ColorScheme, expected);
}

void TestColorScheme::textOfEachChoice_data()
{
    QTest::addColumn<Choice>("choice");
    QTest::addColumn<QString>("text");

    QTest::newRow("system") << Choice::System << u"system"_s;
    QTest::newRow("light") << Choice::Light << u"light"_s;
    QTest::newRow("dark") << Choice::Dark << u"dark"_s;
}

void TestColorScheme::textOfEachChoice()
{
    QFETCH(Choice, choice);
    QFETCH(QString, text);

    // The conversion must go both ways, so a written name reads back as the same choice.
    QCOMPARE(colorscheme::TextOf(choice), text);
    QCOMPARE(colorscheme::ChoiceFromText(text), choice);
}

void TestColorScheme::written_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<Choice>("choice");
    QTest::addColumn<QByteArray>("after");

    // With no file, the writer creates one with the BOM, a Content section, CR LF breaks and an
    // empty line after the section.
    QTest::newRow("no file") << QByteArray() << Choice::Dark << Bom + "[Content]\r\nColorScheme=dark\r\n\r\n";
    // Closed ends with an empty line, and the new key goes before it: the last CR LF is cut, then
    // the key and a new empty line follow.
    QTest::newRow("after the last key of Content")
        << Closed << Choice::Light << Closed.left(Closed.size() - 2) + "ColorScheme=light\r\n\r\n";
    // An existing key is changed in place; other keys and a comment line stay untouched, and no
    // empty line is added at the end.
    QTest::newRow("back to system, in place")
        << Bom + "[Content]\r\nColorScheme=dark\r\nText=a\r\n; mine\r\n"
        << Choice::System << Bom + "[Content]\r\nColorScheme=system\r\nText=a\r\n; mine\r\n";
    // The file's LF breaks, the key's own spelling and the sections around it all stay as they
    // were.
    QTest::newRow("LF file, other sections kept")
        << QByteArray("[position]\nLeft=3\n[Content]\ncolorscheme=light\n[Other]\nA=1\n") << Choice::Dark
        << QByteArray("[position]\nLeft=3\n[Content]\ncolorscheme=dark\n[Other]\nA=1\n");
}

void TestColorScheme::written()
{
    QFETCH(QByteArray, before);
    QFETCH(Choice, choice);
    QFETCH(QByteArray, after);
    if (!before.isEmpty())
        testutil::writeBytes(iniPath(), before);

    settings::WriteColorScheme(iniPath(), choice);

    QCOMPARE(testutil::readBytes(iniPath()), after);
    // Reading back after the write must give the choice that was just written.
    QCOMPARE(settings::ReadSettings(iniPath(), u"/p"_s).ColorScheme, choice);
}

// A full write on close keeps the ColorScheme written before it, first among the Content keys, and
// Content stays ahead of position; Width is the only value set, the others come from Settings'
// defaults.
void TestColorScheme::closeKeepsTheChoice()
{
    settings::WriteColorScheme(iniPath(), Choice::Dark);
    settings::Settings values;
    values.Width = 300;
    settings::WriteSettings(iniPath(), values);

    QCOMPARE(testutil::readBytes(iniPath()), Bom + "[Content]\r\n"
                                                   "ColorScheme=dark\r\n"
                                                   "Text=\r\n"
                                                   "StayOnTop=0\r\n"
                                                   "CheckDel=1\r\n"
                                                   "\r\n"
                                                   "[position]\r\n"
                                                   "Left=0\r\n"
                                                   "Top=0\r\n"
                                                   "Width=300\r\n"
                                                   "Height=480\r\n"
                                                   "\r\n");
}

void TestColorScheme::portalValue_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("dark");

    // Only the number 1 means dark; 0, 2 and values beyond them do not.
    QTest::newRow("0: no preference") << QVariant(0u) << false;
    QTest::newRow("1: dark") << QVariant(1u) << true;
    QTest::newRow("2: light") << QVariant(2u) << false;
    QTest::newRow("3: unknown") << QVariant(3u) << false;
    // The width and signedness of the integer do not matter, as long as its value is 1.
    QTest::newRow("1 as a signed int") << QVariant(1) << true;
    QTest::newRow("1 as a 64-bit int") << QVariant(qlonglong(1)) << true;
    QTest::newRow("-1") << QVariant(-1) << false;
    // A 64-bit value is not cut down to its low 32 bits, which would read as 1.
    QTest::newRow("1 plus 2^32") << QVariant(qulonglong(0x100000001ULL)) << false;
    // Only integer types count: a string, a bool and a double that could all stand for 1 are not
    // dark.
    QTest::newRow("string 1") << QVariant(u"1"_s) << false;
    QTest::newRow("true") << QVariant(true) << false;
    QTest::newRow("1.0") << QVariant(1.0) << false;
    // An empty QVariant means no answer and so a light desktop.
    QTest::newRow("nothing") << QVariant() << false;
}

void TestColorScheme::portalValue()
{
    QFETCH(QVariant, value);
    QFETCH(bool, dark);

    QCOMPARE(colorscheme::PortalValueIsDark(value), dark);
}

void TestColorScheme::darkness_data()
{
    QTest::addColumn<Choice>("choice");
    QTest::addColumn<bool>("desktopDark");
    QTest::addColumn<bool>("dark");

    // System follows the desktop, while Light and Dark override it either way.
    QTest::newRow("system, desktop light") << Choice::System << false << false;
    QTest::newRow("system, desktop dark") << Choice::System << true << true;
    QTest::newRow("light, desktop dark") << Choice::Light << true << false;
    QTest::newRow("dark, desktop light") << Choice::Dark << false << true;
}

void TestColorScheme::darkness()
{
    QFETCH(Choice, choice);
    QFETCH(bool, desktopDark);
    QFETCH(bool, dark);

    QCOMPARE(colorscheme::IsDark(choice, desktopDark), dark);
}

QTEST_GUILESS_MAIN(TestColorScheme)
#include "tst_colorscheme.moc"
