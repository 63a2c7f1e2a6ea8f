// Settings.ini: how hand-edited files read, the exact bytes of the whole-file write, the single-key
// update of the post folder, and the messages of each failure.
#include "errors.h"
#include "settings.h"
#include "testutil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>
#include <QVariantMap>

#include <cerrno>
#include <climits>
#include <memory>
#include <optional>
#include <unistd.h>

using namespace Qt::StringLiterals;
using settings::Settings;

namespace {

// The UTF-8 byte-order mark, which is written at the start of the files.
const QByteArray Bom = QByteArrayLiteral("\xEF\xBB\xBF");
// Passed to ReadSettings as the folder to use when the file names none.
const QString DefaultPostDir = u"/opt/nobrisk/Posts"_s;

// The eleven lines a first close writes with every value at its default.
const QByteArray FirstClose = Bom + QByteArrayLiteral("[position]\r\n"
                                                      "Left=0\r\n"
                                                      "Top=0\r\n"
                                                      "Width=280\r\n"
                                                      "Height=480\r\n"
                                                      "\r\n"
                                                      "[Content]\r\n"
                                                      "Text=\r\n"
                                                      "StayOnTop=0\r\n"
                                                      "CheckDel=1\r\n"
                                                      "\r\n");

// The default settings with some values changed, as the tables give them.
Settings settingsWith(const QVariantMap &changes)
{
    // A default Settings, with PostDir set to what ReadSettings gives when the file has no PostDir
    // key.
    Settings values;
    values.PostDir = DefaultPostDir;
    // The map's keys are field names. An unknown name stops the run with qFatal, so a mistyped key
    // in a table cannot pass unnoticed.
    for (auto it = changes.cbegin(); it != changes.cend(); ++it) {
        const QString &name = it.key();
        if (name == u"Left")
            values.Left = it->toInt();
        else if (name == u"Top")
            values.Top = it->toInt();
        else if (name == u"Width")
            values.Width = it->toInt();
        else if (name == u"Height")
            values.Height = it->toInt();
        else if (name == u"ForDays")
            values.ForDays = it->toInt();
        else if (name == u"Text")
            values.Text = it->toStringList();
        else if (name == u"StayOnTop")
            values.StayOnTop = it->toBool();
        else if (name == u"CheckDel")
            values.CheckDel = it->toBool();
        else if (name == u"PostDir")
            values.PostDir = it->toString();
        else if (name == u"Maximized")
            values.Maximized = it->toBool();
        else if (name == u"CloseToTray")
            values.CloseToTray = it->toBool();
        else if (name == u"DesktopDark")
            values.DesktopDark = it->toBool();
        else
            qFatal("unknown setting %s", qPrintable(name));
    }
    return values;
}

// Every field on a line of its own, so that a failed comparison shows which one differs.
QString describe(const Settings &values)
{
    // Each draft line is shown inside <…>, so empty lines and blanks at the ends stay visible.
    QString text = u"Left=%1\nTop=%2\nWidth=%3\nHeight=%4\nForDays=%5\nText="_s.arg(values.Left)
                       .arg(values.Top)
                       .arg(values.Width)
                       .arg(values.Height)
                       .arg(values.ForDays);
    for (const QString &line : values.Text)
        text += u'<' + line + u'>';
    // The expected strings show the flags as 0 and 1.
    text += u"\nStayOnTop=%1\nCheckDel=%2\nPostDir=%3"_s.arg(values.StayOnTop).arg(values.CheckDel).arg(values.PostDir);
    // Only where set, as the file has it only then.
    if (values.Maximized)
        text += u"\nMaximized=1"_s;
    if (values.CloseToTray)
        text += u"\nCloseToTray=1"_s;
    if (values.DesktopDark)
        text += u"\nDesktopDark=1"_s;
    return text;
}

// A hand-written file as an editor saving "Unicode" would store it: CR LF lines, a comment, a
// Japanese draft and folder, blanks around an "=".
const QString HandWritten = u"; mine\r\n[Content]\r\nText=あ,\"b c\"\r\nForDays = 30\r\nPostDir=/srv/メモ\r\n"
                            u"\r\n[position]\r\nLeft=-5\r\n"_s;

// Gives the same text in four forms: UTF-16 LE or BE with a byte-order mark, UTF-8 with the mark
// for "UTF-8 mark", and plain UTF-8 for any other name.
QByteArray encoded(const QString &text, const QByteArray &encoding)
{
    if (encoding == "UTF-16LE" || encoding == "UTF-16BE") {
        QStringEncoder encoder(encoding == "UTF-16LE" ? QStringConverter::Utf16LE : QStringConverter::Utf16BE,
                               QStringConverter::Flag::WriteBom);
        return encoder.encode(text);
    }
    return (encoding == "UTF-8 mark" ? Bom : QByteArray()) + text.toUtf8();
}

// The expected message for a file that cannot be opened: the absolute path, then the system's text
// for the error number between blanks.
QString openMessage(const QString &path, int errorNumber)
{
    return u"ファイル %1 は開けません。 %2 "_s.arg(QDir(path).absolutePath(), errors::SystemDescription(errorNumber));
}

// The expected message for a file that cannot be created: it quotes the path and has no blanks
// around the reason, unlike openMessage.
QString createMessage(const QString &path, int errorNumber)
{
    return u"ファイル \"%1\" を作成できません。%2"_s.arg(QDir(path).absolutePath(),
                                                         errors::SystemDescription(errorNumber));
}

} // namespace

// init makes m_dir new and cleanup removes it, so each test starts without a Settings.ini.
// m_startDir lets cleanup undo the working-folder change made in postDirFailure.
class TestSettings : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void readWithoutFile_givesDefaults();
    void readHandEdited_data();
    void readHandEdited();

    void firstClose_writesElevenLines();
    void writeOverExisting_data();
    void writeOverExisting();
    void writeHandEditedFixture_matchesGolden();
    void draftLineWithLineBreak_isWrittenAsItsLines();
    void writeReadOnlyFile_failsWithCreateMessage();

    void unopenableFile_failsWithOpenMessage_data();
    void unopenableFile_failsWithOpenMessage();
    void writeIntoMissingFolder_makesIt();
    void writeWhereFolderCannotBeMade_failsWithItsReason();
    void writeUnderReadOnlyFolder_reportsPermissionDenied();

    void postDirWithoutFile_createsContentSection();
    void postDirUpdate_data();
    void postDirUpdate();
    void postDirThenClose_keepsContentFirst();
    void postDirFailure_data();
    void postDirFailure();

    void readByByteOrderMark_data();
    void readByByteOrderMark();
    void closeOverUtf16File_writesUtf8KeepingEntries();
    void singleKeyUpdateOfUtf16File_data();
    void singleKeyUpdateOfUtf16File();
    void draftUpdate_data();
    void draftUpdate();
    void draftUpdateOfReadOnlyFile_failsWithCreateMessage();
    void draftWithNul_keepsTheRest_data();
    void draftWithNul_keepsTheRest();
    void keptEdit_writtenReadAndRemoved_data();
    void keptEdit_writtenReadAndRemoved();
    void keptEdit_closeWritesOrRemovesIt();
    void removeKeptEdit_withoutKeys_writesNothing();

private:
    QString iniPath() const { return m_dir->filePath(u"Settings.ini"_s); }

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_startDir;
};

void TestSettings::initTestCase()
{
    // Runs once, before any test, so the saved folder is the one the program started in.
    m_startDir = QDir::currentPath();
}

void TestSettings::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestSettings::cleanup()
{
    // The working folder is restored first, because postDirFailure moves it into m_dir, which is
    // removed next.
    QDir::setCurrent(m_startDir);
    m_dir.reset();
}

void TestSettings::readWithoutFile_givesDefaults()
{
    // With no file, the reader gives the defaults, with PostDir taken from its second argument.
    const Settings values = settings::ReadSettings(iniPath(), DefaultPostDir);

    QCOMPARE(describe(values), u"Left=0\nTop=0\nWidth=280\nHeight=480\nForDays=10\nText=\n"
                               "StayOnTop=0\nCheckDel=1\nPostDir=/opt/nobrisk/Posts"_s);
    // Reading does not create the file.
    QVERIFY(!QFile::exists(iniPath()));
}

void TestSettings::readHandEdited_data()
{
    // Each row holds raw file bytes and the fields expected to differ from the defaults. An empty
    // map means every value reads as its default.
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QVariantMap>("changes");

    // Section and key names match in any case, and the blanks around "=" are trimmed.
    QTest::newRow("POSITION and left = 100") << Bom + "[POSITION]\r\nleft = 100\r\n" << QVariantMap{{u"Left"_s, 100}};
    // Booleans are read as integers, and any nonzero value is true, including -1 and 2. Words such
    // as true or yes are not integers, so StayOnTop keeps false and CheckDel keeps true.
    QTest::newRow("Boolean words give the default") << Bom + "[Content]\r\nStayOnTop=true\r\nCheckDel=yes\r\n"
                                                    << QVariantMap();
    QTest::newRow("StayOnTop=2 and CheckDel=0") << Bom + "[Content]\r\nStayOnTop=2\r\nCheckDel=0\r\n"
                                                << QVariantMap{{u"StayOnTop"_s, true}, {u"CheckDel"_s, false}};
    QTest::newRow("Booleans from -1 and $0") << Bom + "[Content]\r\nStayOnTop=-1\r\nCheckDel=$0\r\n"
                                             << QVariantMap{{u"StayOnTop"_s, true}, {u"CheckDel"_s, false}};
    // Hexadecimal may be written with 0x, 0X or a leading $, with digits in either case: $aB is
    // 171 and 0x7FFFFFFF is 2147483647.
    QTest::newRow("Width=0x200") << Bom + "[position]\r\nWidth=0x200\r\n" << QVariantMap{{u"Width"_s, 512}};
    QTest::newRow("hexadecimal in other spellings")
        << Bom + "[position]\r\nLeft=$1F\r\nTop=0X1f\r\nWidth=$aB\r\nHeight=0x7FFFFFFF\r\n"
        << QVariantMap{{u"Left"_s, 31}, {u"Top"_s, 31}, {u"Width"_s, 171}, {u"Height"_s, 2147483647}};
    // Decimals may carry a sign and leading zeros: +7 is 7, 007 is 7 and -0 is 0.
    QTest::newRow("signed decimals") << Bom + "[position]\r\nLeft=-5\r\nTop=+7\r\nWidth=007\r\nHeight=-0\r\n"
                                     << QVariantMap{{u"Left"_s, -5}, {u"Top"_s, 7}, {u"Width"_s, 7}, {u"Height"_s, 0}};
    QTest::newRow("32-bit limits") << Bom + "[position]\r\nLeft=-2147483648\r\nTop=2147483647\r\n"
                                   << QVariantMap{{u"Left"_s, INT_MIN}, {u"Top"_s, INT_MAX}};
    // A value must fit a 32-bit int. -2147483649, 2147483648, 99999999999 and 0x80000000 all leave
    // the default instead of wrapping.
    QTest::newRow("out of range gives the default")
        << Bom + "[position]\r\nLeft=-2147483649\r\nTop=2147483648\r\nWidth=99999999999\r\nHeight=0x80000000\r\n"
        << QVariantMap();
    // An empty value, a blank between digits, letters, a unit or a fraction make the value no
    // integer, so the default stays, such as ForDays 10.
    QTest::newRow("not integers give the default")
        << Bom + "[position]\r\nLeft=\r\nTop=1 2\r\nWidth=abc\r\nHeight=12px\r\n"
                 "[Content]\r\nForDays=1.5\r\n"
        << QVariantMap();
    // A prefix with no digits, a minus before $, and a sign alone are all rejected.
    QTest::newRow("bare prefixes and signed hexadecimal give the default")
        << Bom + "[position]\r\nLeft=0x\r\nTop=$\r\nWidth=-$10\r\nHeight=-\r\n"
        << QVariantMap();
    // Non-ASCII bytes in a value are taken neither as digits nor as blanks, so both keys keep
    // their defaults.
    QTest::newRow("only ASCII digits and blanks count") << Bom + "[position]\r\nWidth=\xD9\xA3\r\nHeight=\xE3\x80\x80"
                                                                 "12\r\n"
                                                        << QVariantMap();
    QTest::newRow("blanks and tabs around key and value") << Bom + "[position]\r\n \t Top \t= \t 12 \t \r\n"
                                                          << QVariantMap{{u"Top"_s, 12}};
    // A blank inside a key makes it a different key, so Left is not set.
    QTest::newRow("blank inside the key") << Bom + "[position]\r\nLe ft=5\r\n" << QVariantMap();
    // A ";" starts a comment, even after leading blanks, and lines of blanks only are skipped.
    QTest::newRow("comments and empty lines")
        << Bom + "; written by hand\r\n\r\n[position]\r\n;Left=5\r\n   \r\n  ; Top=6\r\nTop=7\r\n"
        << QVariantMap{{u"Top"_s, 7}};
    QTest::newRow("ForDays=30") << Bom + "[Content]\r\nForDays=30\r\n" << QVariantMap{{u"ForDays"_s, 30}};
    // ForDays is read only from [Content].
    QTest::newRow("ForDays in the wrong section") << Bom + "[position]\r\nForDays=30\r\n" << QVariantMap();
    // When a key appears twice, its last value wins, whatever the key's case. The draft value is
    // split on commas, and a quoted field keeps its blank.
    QTest::newRow("two Text keys: the second is read")
        << Bom + "[Content]\r\nText=first\r\ntext=\"second line\",x\r\n"
        << QVariantMap{{u"Text"_s, QStringList{u"second line"_s, u"x"_s}}};
    // A line without "=" is not an entry and does not clear an earlier value, so Left stays 9.
    QTest::newRow("bare entries read as missing") << Bom + "[position]\r\nLeft=9\r\nLeft\r\nWidth\r\nTop=3\r\n"
                                                  << QVariantMap{{u"Left"_s, 9}, {u"Top"_s, 3}};
    // Lines before the first header are ignored. "[position" has no closing bracket, so it is not
    // a header, and Top=6 under it is ignored too.
    QTest::newRow("lines ahead of the first section")
        << Bom + "Left=5\r\n[position\r\nTop=6\r\n[position]\r\nWidth=300\r\n"
        << QVariantMap{{u"Width"_s, 300}};
    // A section may appear twice. Its entries are merged, and for the same key the later
    // occurrence wins.
    QTest::newRow("section twice: last occurrence wins")
        << Bom + "[position]\r\nLeft=1\r\nTop=2\r\n[Content]\r\nCheckDel=0\r\n[Position]\r\nLeft=4\r\n"
        << QVariantMap{{u"Left"_s, 4}, {u"Top"_s, 2}, {u"CheckDel"_s, false}};
    // Blanks inside the brackets are trimmed from the section name.
    QTest::newRow("blanks inside the brackets") << Bom + "[  content\t]\r\nForDays=3\r\n"
                                                << QVariantMap{{u"ForDays"_s, 3}};
    // The mark is optional. Lines may end in CR LF, LF, CR or a mix of them, and the last line
    // needs no ending.
    QTest::newRow("without byte-order mark") << QByteArray("[position]\r\nLeft=1\r\n") << QVariantMap{{u"Left"_s, 1}};
    QTest::newRow("LF endings") << Bom + "[position]\nLeft=1\nTop=2\n" << QVariantMap{{u"Left"_s, 1}, {u"Top"_s, 2}};
    QTest::newRow("CR endings") << Bom + "[position]\rLeft=1\rTop=2\r" << QVariantMap{{u"Left"_s, 1}, {u"Top"_s, 2}};
    QTest::newRow("mixed endings, none at the end") << Bom + "[position]\nLeft=1\rTop=2\r\n\n\rWidth=3"
                                                    << QVariantMap{{u"Left"_s, 1}, {u"Top"_s, 2}, {u"Width"_s, 3}};
    // Bytes that are not valid UTF-8 spoil only their own lines, and Left is still read.
    QTest::newRow("bytes that are not UTF-8") << Bom + "[position]\r\nJunk=\xC3\x28\xFF\r\n\xFE=\xFE\r\nLeft=4\r\n"
                                              << QVariantMap{{u"Left"_s, 4}};
    // In the draft, a quoted field keeps its blanks and reads doubled quotes as one quote, and an
    // empty field between commas is an empty line.
    QTest::newRow("draft lines") << Bom + "[Content]\r\nText=a,\"  b c \",,\"say \"\"hi\"\"\"\r\n"
                                 << QVariantMap{
                                        {u"Text"_s, QStringList{u"a"_s, u"  b c "_s, QString(), u"say \"hi\""_s}}};
    // "" is one empty line, while an empty value is no lines at all, which is the default.
    QTest::newRow("draft of one empty line") << Bom + "[Content]\r\nText=\"\"\r\n"
                                             << QVariantMap{{u"Text"_s, QStringList{QString()}}};
    QTest::newRow("empty draft") << Bom + "[Content]\r\nText=\r\n" << QVariantMap();
    QTest::newRow("post folder in UTF-8") << Bom + "[Content]\r\nPostDir = /home/利用者/メモ\r\n"
                                          << QVariantMap{{u"PostDir"_s, u"/home/利用者/メモ"_s}};
    QTest::newRow("post folder in the wrong section") << Bom + "[position]\r\nPostDir=/x\r\n" << QVariantMap();
    // An empty PostDir is kept as it stands and is not replaced by the default folder.
    QTest::newRow("empty post folder is read as it stands") << Bom + "[Content]\r\nPostDir=\r\n"
                                                            << QVariantMap{{u"PostDir"_s, QString()}};
    // A mark at the start of a later line is skipped, so "[Content]" after one is still a header.
    // " Top=2" then lies in [Content], where Top is not read.
    QTest::newRow("two files joined: the second one's mark")
        << Bom + "[position]\r\nLeft=1\r\n" + Bom + "[Content]\r\nForDays=3\r\n" + Bom + " Top=2\r\n"
        << QVariantMap{{u"Left"_s, 1}, {u"ForDays"_s, 3}};
    // A NUL, blanks and marks before a header or a key are skipped.
    QTest::newRow("mark after blanks") << QByteArrayLiteral("\0 \xEF\xBB\xBF[position]\r\n\t\xEF\xBB\xBFLeft=6\r\n")
                                       << QVariantMap{{u"Left"_s, 6}};
    QTest::newRow("empty file") << QByteArray() << QVariantMap();
    // Maximized belongs to [position], while CloseToTray and DesktopDark belong to [Content]. Each
    // needs an integer, and each is ignored in any other section.
    QTest::newRow("Maximized=1") << Bom + "[position]\r\nLeft=5\r\nMaximized=1\r\n"
                                 << QVariantMap{{u"Left"_s, 5}, {u"Maximized"_s, true}};
    QTest::newRow("Maximized=0") << Bom + "[position]\r\nMaximized=0\r\n" << QVariantMap();
    QTest::newRow("Maximized as a word gives the default") << Bom + "[position]\r\nMaximized=yes\r\n" << QVariantMap();
    QTest::newRow("Maximized in the wrong section") << Bom + "[Content]\r\nMaximized=1\r\n" << QVariantMap();
    QTest::newRow("CloseToTray=1") << Bom + "[Content]\r\nCloseToTray=1\r\n" << QVariantMap{{u"CloseToTray"_s, true}};
    QTest::newRow("CloseToTray=0") << Bom + "[Content]\r\nCloseToTray=0\r\n" << QVariantMap();
    QTest::newRow("CloseToTray in the wrong section") << Bom + "[position]\r\nCloseToTray=1\r\n" << QVariantMap();
    QTest::newRow("DesktopDark=1") << Bom + "[Content]\r\nDesktopDark=1\r\n" << QVariantMap{{u"DesktopDark"_s, true}};
    QTest::newRow("DesktopDark=0") << Bom + "[Content]\r\nDesktopDark=0\r\n" << QVariantMap();
}

void TestSettings::readHandEdited()
{
    QFETCH(QByteArray, file);
    QFETCH(QVariantMap, changes);
    testutil::writeBytes(iniPath(), file);

    // Both sides are compared as text, so a failure shows which field differs.
    QCOMPARE(describe(settings::ReadSettings(iniPath(), DefaultPostDir)), describe(settingsWith(changes)));
}

void TestSettings::firstClose_writesElevenLines()
{
    // Writing Settings() where no file exists must give FirstClose byte for byte, with [position]
    // ahead of [Content].
    settings::WriteSettings(iniPath(), Settings());

    QCOMPARE(testutil::readBytes(iniPath()), FirstClose);
}

void TestSettings::writeOverExisting_data()
{
    // WriteSettings rewrites the whole file. Existing sections keep their order and spelling, the
    // keys it owns are updated in place with their own spelling and no blanks around "=", missing
    // keys are added at the section's end, and missing sections come last. Comments, empty lines
    // and lines before the first header are dropped; other keys and sections are kept.
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QVariantMap>("changes");
    QTest::addColumn<QByteArray>("after");

    // The [Content] block that WriteSettings makes from defaults when the file has none.
    const QByteArray content = "[Content]\r\nText=\r\nStayOnTop=0\r\nCheckDel=1\r\n\r\n";

    QTest::newRow("POSITION and left = 100 keep their spelling")
        << Bom + "[POSITION]\r\nleft = 100\r\n"
        << QVariantMap{{u"Left"_s, 100}}
        << Bom + "[POSITION]\r\nleft=100\r\nTop=0\r\nWidth=280\r\nHeight=480\r\n\r\n" + content;
    // Top keeps its place. Left stood only before the header, so it is dropped and added after
    // Top.
    QTest::newRow("comments, empty lines and leading lines are dropped")
        << Bom + "Left=7\r\n; mine\r\n\r\n[position]\r\n  ; also mine\r\n\r\n Top = 3 \r\n"
        << QVariantMap() << Bom + "[position]\r\nTop=0\r\nLeft=0\r\nWidth=280\r\nHeight=480\r\n\r\n" + content;
    // ForDays, PostDir and [Other] are not written by WriteSettings and pass through, with
    // [position] added at the end.
    QTest::newRow("ForDays and unknown keys kept")
        << Bom + "[Content]\r\nForDays=30\r\nPostDir=/data/メモ\r\n[Other]\r\nKey=Value\r\n"
        << QVariantMap{{u"StayOnTop"_s, true}}
        << Bom + "[Content]\r\nForDays=30\r\nPostDir=/data/メモ\r\nText=\r\nStayOnTop=1\r\nCheckDel=1\r\n\r\n"
                 "[Other]\r\nKey=Value\r\n\r\n"
                 "[position]\r\nLeft=0\r\nTop=0\r\nWidth=280\r\nHeight=480\r\n\r\n";
    // Of two Text keys only the last is replaced, matching the reader, and the first stays as it
    // was.
    QTest::newRow("two Text keys: the second is replaced")
        << Bom + "[Content]\r\nText=first\r\nTEXT=second\r\n"
        << QVariantMap{{u"Text"_s, QStringList{u"draft"_s}}}
        << Bom + "[Content]\r\nText=first\r\nTEXT=draft\r\nStayOnTop=0\r\nCheckDel=1\r\n\r\n"
                 "[position]\r\nLeft=0\r\nTop=0\r\nWidth=280\r\nHeight=480\r\n\r\n";
    // The second [Position] is merged into the first and follows its entries. Its "left" is the
    // last Left, so it takes 5, while Left=1 stays as it was.
    QTest::newRow("section twice is written once")
        << Bom + "[position]\r\nLeft=1\r\nX=1\r\n[Content]\r\nY=2\r\n[Position]\r\nleft=2\r\nZ=3\r\n"
        << QVariantMap{{u"Left"_s, 5}}
        << Bom + "[position]\r\nLeft=1\r\nX=1\r\nleft=5\r\nZ=3\r\nTop=0\r\nWidth=280\r\nHeight=480\r\n\r\n"
                 "[Content]\r\nY=2\r\nText=\r\nStayOnTop=0\r\nCheckDel=1\r\n\r\n";
    // A line without "=" is trimmed and kept. A bare "Left" is not the key, so Left=0 is added.
    QTest::newRow("bare entries written back")
        << Bom + "[position]\r\n  just words \r\nLeft\r\n"
        << QVariantMap()
        << Bom + "[position]\r\njust words\r\nLeft\r\nLeft=0\r\nTop=0\r\nWidth=280\r\nHeight=480\r\n\r\n" + content;
    // A file with LF endings and no mark comes back with a mark and CR LF. 2147483647 is written
    // as a plain decimal.
    QTest::newRow("LF file without byte-order mark")
        << QByteArray("[position]\nLeft=3\n")
        << QVariantMap{{u"Left"_s, -10}, {u"Top"_s, 20}, {u"Width"_s, 300}, {u"Height"_s, 2147483647}}
        << Bom + "[position]\r\nLeft=-10\r\nTop=20\r\nWidth=300\r\nHeight=2147483647\r\n\r\n" + content;
    // Invalid bytes come back as U+FFFD, written EF BF BD in UTF-8.
    QTest::newRow("bytes that are not UTF-8 become replacement characters")
        << Bom + "[Content]\r\nX=a\xFF\r\n"
        << QVariantMap()
        << Bom + "[Content]\r\nX=a\xEF\xBF\xBD\r\nText=\r\nStayOnTop=0\r\nCheckDel=1\r\n\r\n"
                 "[position]\r\nLeft=0\r\nTop=0\r\nWidth=280\r\nHeight=480\r\n\r\n";
    // Only the Text value differs from FirstClose: "b c" is quoted, and the empty last line leaves
    // a trailing comma.
    QTest::newRow("draft a, b c, empty line")
        << QByteArray() << QVariantMap{{u"Text"_s, QStringList{u"a"_s, u"b c"_s, QString()}}}
        << FirstClose.left(FirstClose.indexOf("Text=") + 5) + "a,\"b c\",\r\nStayOnTop=0\r\nCheckDel=1\r\n\r\n";
    // One empty line is written as "", so it reads back as one line and not as none.
    QTest::newRow("draft of one empty line")
        << QByteArray() << QVariantMap{{u"Text"_s, QStringList{QString()}}}
        << FirstClose.left(FirstClose.indexOf("Text=") + 5) + "\"\"\r\nStayOnTop=0\r\nCheckDel=1\r\n\r\n";
    // Blanks at either end or a quote make a field quoted, with its quotes doubled; the Japanese
    // field needs no quotes.
    QTest::newRow("draft lines with blanks, quotes and Japanese")
        << QByteArray()
        << QVariantMap{{u"Text"_s, QStringList{u"  indented"_s, u"trailing  "_s, u"a \"q\""_s, u"日本語"_s}},
                       {u"CheckDel"_s, false}}
        << FirstClose.left(FirstClose.indexOf("Text=") + 5) +
               "\"  indented\",\"trailing  \",\"a \"\"q\"\"\",日本語\r\nStayOnTop=0\r\nCheckDel=0\r\n\r\n";
    // Maximized=1 follows the four bounds, which keep the size of the normal window.
    QTest::newRow("maximised: Maximized=1 after the normal bounds")
        << QByteArray()
        << QVariantMap{{u"Left"_s, 37}, {u"Top"_s, 21}, {u"Width"_s, 300}, {u"Height"_s, 410}, {u"Maximized"_s, true}}
        << Bom + "[position]\r\nLeft=37\r\nTop=21\r\nWidth=300\r\nHeight=410\r\nMaximized=1\r\n\r\n" + content;
    // An existing Maximized key is written as 0 in its place rather than removed.
    QTest::newRow("no longer maximised: Maximized=0 in its place")
        << Bom + "[position]\r\nMaximized=1\r\nLeft=3\r\n"
        << QVariantMap()
        << Bom + "[position]\r\nMaximized=0\r\nLeft=0\r\nTop=0\r\nWidth=280\r\nHeight=480\r\n\r\n" + content;
    // The key keeps its spelling and place and takes the new value, and its blanks are dropped.
    QTest::newRow("maximised again: the key keeps its spelling and place")
        << Bom + "[Position]\r\nmaximized = 0\r\nTop=3\r\n"
        << QVariantMap{{u"Maximized"_s, true}}
        << Bom + "[Position]\r\nmaximized=1\r\nTop=0\r\nLeft=0\r\nWidth=280\r\nHeight=480\r\n\r\n" + content;
    // CloseToTray=1 is added after CheckDel in [Content].
    QTest::newRow("close to tray: CloseToTray=1 after the options")
        << QByteArray() << QVariantMap{{u"CloseToTray"_s, true}}
        << FirstClose.left(FirstClose.indexOf("Text=")) + "Text=\r\nStayOnTop=0\r\nCheckDel=1\r\nCloseToTray=1\r\n\r\n";
    // An existing CloseToTray becomes 0 in its place.
    QTest::newRow("no longer to the tray: CloseToTray=0 in its place")
        << Bom + "[Content]\r\nCloseToTray=1\r\n"
        << QVariantMap()
        << Bom + "[Content]\r\nCloseToTray=0\r\nText=\r\nStayOnTop=0\r\nCheckDel=1\r\n\r\n"
                 "[position]\r\nLeft=0\r\nTop=0\r\nWidth=280\r\nHeight=480\r\n\r\n";
    // DesktopDark=1 is added after CheckDel in the same way.
    QTest::newRow("dark desktop: DesktopDark=1 after the options")
        << QByteArray() << QVariantMap{{u"DesktopDark"_s, true}}
        << FirstClose.left(FirstClose.indexOf("Text=")) + "Text=\r\nStayOnTop=0\r\nCheckDel=1\r\nDesktopDark=1\r\n\r\n";
    QTest::newRow("light desktop again: DesktopDark=0 in its place")
        << Bom + "[Content]\r\nDesktopDark=1\r\n"
        << QVariantMap()
        << Bom + "[Content]\r\nDesktopDark=0\r\nText=\r\nStayOnTop=0\r\nCheckDel=1\r\n\r\n"
                 "[position]\r\nLeft=0\r\nTop=0\r\nWidth=280\r\nHeight=480\r\n\r\n";
}

void TestSettings::writeOverExisting()
{
    QFETCH(QByteArray, before);
    QFETCH(QVariantMap, changes);
    QFETCH(QByteArray, after);
    // The rows that start with QByteArray() are null and stand for no file; a row built from Bom
    // is never null.
    if (!before.isNull())
        testutil::writeBytes(iniPath(), before);
    const Settings written = settingsWith(changes);

    settings::WriteSettings(iniPath(), written);

    QCOMPARE(testutil::readBytes(iniPath()), after);
    // Only the fields that WriteSettings owns are compared, because ForDays and PostDir come from
    // the file and not from written.
    const Settings read = settings::ReadSettings(iniPath(), DefaultPostDir);
    QCOMPARE(read.Left, written.Left);
    QCOMPARE(read.Top, written.Top);
    QCOMPARE(read.Width, written.Width);
    QCOMPARE(read.Height, written.Height);
    QCOMPARE(read.Text, written.Text);
    QCOMPARE(read.StayOnTop, written.StayOnTop);
    QCOMPARE(read.CheckDel, written.CheckDel);
    QCOMPARE(read.Maximized, written.Maximized);
    QCOMPARE(read.CloseToTray, written.CloseToTray);
    QCOMPARE(read.DesktopDark, written.DesktopDark);
}

void TestSettings::writeHandEditedFixture_matchesGolden()
{
    // The fixture is copied in, so the write changes only the copy.
    testutil::writeBytes(iniPath(), testutil::readBytes(testutil::dataFile(u"settings-handedited.ini"_s)));
    Settings values;
    values.Left = 120;
    values.Top = -8;
    values.Width = 300;
    values.Height = 500;
    values.Text = {u"買い物"_s, u" milk, eggs"_s};
    values.StayOnTop = true;
    values.CheckDel = false;

    settings::WriteSettings(iniPath(), values);

    const QByteArray golden = testutil::readBytes(testutil::dataFile(u"settings-handedited-written.ini"_s));
    // Makes sure the golden file was found and has content before the comparison.
    QVERIFY(!golden.isEmpty());
    QCOMPARE(testutil::readBytes(iniPath()), golden);
    const Settings read = settings::ReadSettings(iniPath(), DefaultPostDir);
    // ForDays and PostDir are not set in values, so these readings show they came through from the
    // fixture's own lines.
    QCOMPARE(read.ForDays, 30);
    QCOMPARE(read.PostDir, u"/srv/メモ/Posts"_s);
    QCOMPARE(read.Text, values.Text);
}

void TestSettings::draftLineWithLineBreak_isWrittenAsItsLines()
{
    Settings values;
    // A line break inside a draft line, whether CR LF, CR or LF, splits it, so the value never
    // carries a break that would end its ini line.
    values.Text = {u"a\r\nb"_s, u"c\rd\n[position]"_s};

    settings::WriteSettings(iniPath(), values);

    QCOMPARE(testutil::readBytes(iniPath()), FirstClose.left(FirstClose.indexOf("Text=") + 5) +
                                                 "a,b,c,d,[position]\r\nStayOnTop=0\r\nCheckDel=1\r\n\r\n");
    // "[position]" stays a field of the value and is not read as a header.
    QCOMPARE(settings::ReadSettings(iniPath(), DefaultPostDir).Text,
             (QStringList{u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"[position]"_s}));
}

void TestSettings::writeReadOnlyFile_failsWithCreateMessage()
{
    const QByteArray before = Bom + "[position]\r\nLeft=1\r\n";
    testutil::writeBytes(iniPath(), before);
    // The file is made read-only for everyone before the write.
    QVERIFY(QFile::setPermissions(iniPath(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));

    QCOMPARE(testutil::errorOf([&] { settings::WriteSettings(iniPath(), Settings()); }),
             createMessage(iniPath(), EACCES));
    // The failed write leaves the old bytes in place.
    QCOMPARE(testutil::readBytes(iniPath()), before);
}

void TestSettings::unopenableFile_failsWithOpenMessage_data()
{
    // There are two ways a path can exist and still not open: a folder at the path gives EISDIR,
    // and a link to itself gives ELOOP. Both are tried for reading and for writing.
    QTest::addColumn<bool>("write");
    QTest::addColumn<bool>("loop");
    QTest::addColumn<int>("errorNumber");

    QTest::newRow("ReadSettings, folder in place of the file") << false << false << EISDIR;
    QTest::newRow("WriteSettings, folder in place of the file") << true << false << EISDIR;
    QTest::newRow("ReadSettings, link that points at itself") << false << true << ELOOP;
    QTest::newRow("WriteSettings, link that points at itself") << true << true << ELOOP;
}

void TestSettings::unopenableFile_failsWithOpenMessage()
{
    QFETCH(bool, write);
    QFETCH(bool, loop);
    QFETCH(int, errorNumber);
    if (loop) {
        // Creates a symbolic link at iniPath that points at iniPath itself.
        QVERIFY(QFile::link(iniPath(), iniPath()));
    } else {
        QVERIFY(QDir().mkpath(iniPath()));
        // A file inside the folder shows afterwards that the failure removed nothing.
        testutil::writeBytes(iniPath() + u"/inside.txt"_s, "kept");
    }

    QCOMPARE(testutil::errorOf([&] {
                 if (write)
                     settings::WriteSettings(iniPath(), Settings());
                 else
                     settings::ReadSettings(iniPath(), DefaultPostDir);
             }),
             openMessage(iniPath(), errorNumber));
    // The failure leaves both the link and the folder, with its file, in place.
    if (loop) {
        QCOMPARE(QFileInfo(iniPath()).symLinkTarget(), iniPath());
    } else {
        QVERIFY(QFileInfo(iniPath()).isDir());
        QCOMPARE(testutil::readBytes(iniPath() + u"/inside.txt"_s), QByteArray("kept"));
    }
}

// The settings folder went missing while the program ran (removed by hand or by a cleaner): it
// is made again, so the settings are not lost at close.
void TestSettings::writeIntoMissingFolder_makesIt()
{
    const QString path = m_dir->filePath(u"missing/deeper/Settings.ini"_s);

    // Reading from inside the missing folders gives the defaults.
    QCOMPARE(settings::ReadSettings(path, DefaultPostDir).Width, 280);
    settings::WriteDraft(path, {u"draft"_s});
    // WriteDraft makes both folder levels and writes only the mark, [Content], the Text line and
    // an empty line.
    QCOMPARE(testutil::readBytes(path), QByteArray("\xEF\xBB\xBF[Content]\r\nText=draft\r\n\r\n"));
}

void TestSettings::writeWhereFolderCannotBeMade_failsWithItsReason()
{
    testutil::writeBytes(m_dir->filePath(u"plain"_s), "a file");
    const QString path = m_dir->filePath(u"plain/sub/Settings.ini"_s);
    // A plain file where a folder must go gives ENOTDIR, and the file's bytes are kept.
    QCOMPARE(testutil::errorOf([&] { settings::WriteSettings(path, Settings()); }), createMessage(path, ENOTDIR));
    QCOMPARE(testutil::readBytes(m_dir->filePath(u"plain"_s)), QByteArray("a file"));
}

// Root makes folders anywhere, so this runs again as a user whom the mode stops.
void TestSettings::writeUnderReadOnlyFolder_reportsPermissionDenied()
{
    NOBRISK_RERUN_AS_NOBODY_IF_ROOT();
    const QString parent = m_dir->filePath(u"readonly"_s);
    QVERIFY(QDir().mkpath(parent));
    // The owner may read and enter the folder but not write to it, so the subfolder cannot be
    // made.
    QVERIFY(QFile::setPermissions(parent, QFile::ReadOwner | QFile::ExeOwner));
    // Gives write permission back at scope exit, so that the temporary folder can be deleted in
    // cleanup.
    const auto restore =
        qScopeGuard([&] { QFile::setPermissions(parent, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner); });
    const QString path = parent + u"/nobrisk/Settings.ini"_s;
    QCOMPARE(testutil::errorOf([&] { settings::WriteDraft(path, {u"draft"_s}); }),
             u"ファイル \"%1\" を作成できません。Permission denied"_s.arg(path));
    // The failed write leaves no half-made subfolder behind.
    QVERIFY(!QFileInfo::exists(parent + u"/nobrisk"_s));
}

void TestSettings::postDirWithoutFile_createsContentSection()
{
    settings::WritePostDir(iniPath(), u"/home/u/notes"_s);

    // With no file, WritePostDir writes the mark, [Content], the PostDir line and an empty line.
    QCOMPARE(testutil::readBytes(iniPath()), Bom + "[Content]\r\nPostDir=/home/u/notes\r\n\r\n");
    QCOMPARE(settings::ReadSettings(iniPath(), DefaultPostDir).PostDir, u"/home/u/notes"_s);
}

void TestSettings::postDirUpdate_data()
{
    // WritePostDir changes one line and keeps every other byte, including comments, line endings
    // and unknown sections. In the first row the key's spelling and the blanks before "=" stay,
    // while the blanks after "=" and at the line's end go.
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QByteArray>("after");

    QTest::newRow("key present: only its line changes")
        << Bom + "; my settings\r\n[position]\r\nLeft=1\r\n\r\n[Content]\r\n  postdir =  /old  \r\nText=\r\n\r\n"
                 ";tail\n[x]\ry=1"
        << u"/new"_s
        << Bom + "; my settings\r\n[position]\r\nLeft=1\r\n\r\n[Content]\r\n  postdir =/new\r\nText=\r\n\r\n"
                 ";tail\n[x]\ry=1";
    QTest::newRow("Japanese folder") << FirstClose + "[content]\r\nPostDir=/a\r\n"
                                     << u"/home/利用者/メモ"_s
                                     << FirstClose + "[content]\r\nPostDir=/home/利用者/メモ\r\n";
    // A missing key goes after the section's last entry, ahead of its empty lines and comments.
    QTest::newRow("key missing: added after the section's last entry")
        << Bom + "[Content]\r\nText=\r\n\r\n; about position\r\n[position]\r\nLeft=0\r\n"
        << u"/p"_s << Bom + "[Content]\r\nText=\r\nPostDir=/p\r\n\r\n; about position\r\n[position]\r\nLeft=0\r\n";
    // The final CR LF of FirstClose is the empty line after [Content], so PostDir goes just before
    // it.
    QTest::newRow("key missing in a file written by WriteSettings")
        << FirstClose << u"/p"_s << FirstClose.left(FirstClose.size() - 2) + "PostDir=/p\r\n\r\n";
    // With no [Content] section, one is added at the end with an empty line after it.
    QTest::newRow("section missing") << Bom + "[position]\r\nLeft=1\r\n\r\n"
                                     << u"/p"_s << Bom + "[position]\r\nLeft=1\r\n\r\n[Content]\r\nPostDir=/p\r\n\r\n";
    // Added lines take the file's own LF endings, and the last line first gets the ending it
    // lacked.
    QTest::newRow("section missing, LF endings, no ending on the last line")
        << QByteArray("[position]\nLeft=1") << u"/p"_s << QByteArray("[position]\nLeft=1\n[Content]\nPostDir=/p\n\n");
    // When [Content] appears twice, the key is updated where it stands; when neither holds it, it
    // goes into the last one.
    QTest::newRow("section twice, key in the first")
        << Bom + "[content]\r\nPostDir=/a\r\n[position]\r\n[CONTENT]\r\nText=\r\n"
        << u"/p"_s << Bom + "[content]\r\nPostDir=/p\r\n[position]\r\n[CONTENT]\r\nText=\r\n";
    QTest::newRow("section twice, key in neither: added to the last")
        << Bom + "[Content]\r\nA=1\r\n[position]\r\n[Content]\r\nB=2\r\n[x]\r\n"
        << u"/p"_s << Bom + "[Content]\r\nA=1\r\n[position]\r\n[Content]\r\nB=2\r\nPostDir=/p\r\n[x]\r\n";
    // The last of two keys is changed, matching the reader.
    QTest::newRow("key twice: the second is changed") << Bom + "[Content]\r\nPostDir=/a\r\nPOSTDIR=/b\r\n"
                                                      << u"/p"_s << Bom + "[Content]\r\nPostDir=/a\r\nPOSTDIR=/p\r\n";
    // A key before any header, or in another section, is left alone, and [Content] is added.
    QTest::newRow("key ahead of any section or in another section is not it")
        << Bom + "PostDir=/z\r\n[position]\r\nPostDir=/y\r\n"
        << u"/p"_s << Bom + "PostDir=/z\r\n[position]\r\nPostDir=/y\r\n[Content]\r\nPostDir=/p\r\n\r\n";
    // A commented key and a bare key are not the key, so a new line is added after them.
    QTest::newRow("commented and bare keys are not it")
        << Bom + "[Content]\r\n;PostDir=/c\r\nPostDir\r\n"
        << u"/p"_s << Bom + "[Content]\r\n;PostDir=/c\r\nPostDir\r\nPostDir=/p\r\n";
    // A header that is the file's last line, with no ending, gets CR LF and then the key, with no
    // empty line after it.
    QTest::newRow("empty section at the end without a line ending")
        << QByteArray("[Content]") << u"/p"_s << QByteArray("[Content]\r\nPostDir=/p\r\n");
    // Unlike WriteSettings, invalid bytes pass through unchanged, and a file without a mark gets
    // none.
    QTest::newRow("bytes that are not UTF-8 stay as they are")
        << QByteArray("[Content]\r\nX=\xFF\xFE\r\nPostDir=/o\r\n") << u"/p"_s
        << QByteArray("[Content]\r\nX=\xFF\xFE\r\nPostDir=/p\r\n");
    // Only the first "=" splits the key from its value, and an "=" in the new value is written as
    // it is.
    QTest::newRow("equals signs in old and new value") << Bom + "[Content]\r\nPostDir=/a=b\r\n"
                                                       << u"/new=1"_s << Bom + "[Content]\r\nPostDir=/new=1\r\n";
    // An empty file, or one holding only the mark, is treated as no file.
    QTest::newRow("empty file") << QByteArray() << u"/p"_s << Bom + "[Content]\r\nPostDir=/p\r\n\r\n";
    QTest::newRow("byte-order mark only") << Bom << u"/p"_s << Bom + "[Content]\r\nPostDir=/p\r\n\r\n";
}

void TestSettings::postDirUpdate()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, folder);
    QFETCH(QByteArray, after);
    testutil::writeBytes(iniPath(), before);

    settings::WritePostDir(iniPath(), folder);

    QCOMPARE(testutil::readBytes(iniPath()), after);
    // The written folder also reads back as the same string.
    QCOMPARE(settings::ReadSettings(iniPath(), DefaultPostDir).PostDir, folder);
}

void TestSettings::postDirThenClose_keepsContentFirst()
{
    const QString folder = u"/home/利用者/メモ"_s;
    // Writing the folder first makes [Content] the first section of the file.
    settings::WritePostDir(iniPath(), folder);
    QCOMPARE(settings::ReadSettings(iniPath(), DefaultPostDir).PostDir, folder);

    // The whole-file write keeps that order and the PostDir line, and puts [position] after it.
    settings::WriteSettings(iniPath(), Settings());

    QCOMPARE(testutil::readBytes(iniPath()), Bom + "[Content]\r\nPostDir=/home/利用者/メモ\r\n"
                                                   "Text=\r\nStayOnTop=0\r\nCheckDel=1\r\n\r\n"
                                                   "[position]\r\nLeft=0\r\nTop=0\r\nWidth=280\r\nHeight=480\r\n\r\n");
    QCOMPARE(settings::ReadSettings(iniPath(), DefaultPostDir).PostDir, folder);
}

void TestSettings::postDirFailure_data()
{
    // Each case must fail with the same short message and leave every file as it was.
    QTest::addColumn<QString>("relativePath");
    QTest::addColumn<QString>("folder");

    // plain is a file, so it cannot serve as the settings folder.
    QTest::newRow("settings folder is a plain file") << u"plain/Settings.ini"_s << u"/p"_s;
    QTest::newRow("settings folder cannot be made") << u"plain/missing/Settings.ini"_s << u"/p"_s;
    QTest::newRow("folder in place of the file") << u"folder.ini"_s << u"/p"_s;
    QTest::newRow("read-only file") << u"readonly.ini"_s << u"/p"_s;
    // A line break in the folder would split the ini line, so the write is refused.
    QTest::newRow("line break in the folder") << u"Settings.ini"_s << u"/a\nb"_s;
    QTest::newRow("carriage return in the folder") << u"Settings.ini"_s << u"/a\rb"_s;
    // The reader trims values, so these would come back as another folder.
    QTest::newRow("blank at the end of the folder") << u"Settings.ini"_s << u"/home/u/Notes "_s;
    QTest::newRow("tab at the start of the folder") << u"Settings.ini"_s << u"\t/home/u/Notes"_s;
}

void TestSettings::postDirFailure()
{
    QFETCH(QString, relativePath);
    QFETCH(QString, folder);
    // Every fixture is set up in every row, so the checks below show that the failure touched none
    // of them.
    const QByteArray before = FirstClose;
    testutil::writeBytes(m_dir->filePath(u"plain"_s), before);
    testutil::writeBytes(m_dir->filePath(u"readonly.ini"_s), before);
    QVERIFY(QFile::setPermissions(m_dir->filePath(u"readonly.ini"_s), QFile::ReadOwner));
    testutil::writeBytes(m_dir->filePath(u"Settings.ini"_s), before);
    // folder.ini is a folder, so it cannot be written as a file.
    QVERIFY(QDir().mkpath(m_dir->filePath(u"folder.ini"_s)));
    // The path as the caller gave it, relative here, is the one in the message.
    QVERIFY(QDir::setCurrent(m_dir->path()));

    // The message holds the path as given, not made absolute, unlike the open and create messages.
    QCOMPARE(testutil::errorOf([&] { settings::WritePostDir(relativePath, folder); }),
             relativePath + u" に書き込めません"_s);
    QCOMPARE(testutil::readBytes(m_dir->filePath(u"plain"_s)), before);
    QCOMPARE(testutil::readBytes(m_dir->filePath(u"readonly.ini"_s)), before);
    QCOMPARE(testutil::readBytes(m_dir->filePath(u"Settings.ini"_s)), before);
    QVERIFY(QFileInfo(m_dir->filePath(u"folder.ini"_s)).isDir());
    QVERIFY(!QFileInfo::exists(m_dir->filePath(u"missing"_s)));
    // Listing the folder, hidden files included, shows that no extra file was left behind.
    QStringList entries = QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    entries.sort();
    QCOMPARE(entries, (QStringList{u"Settings.ini"_s, u"folder.ini"_s, u"plain"_s, u"readonly.ini"_s}));
}

void TestSettings::readByByteOrderMark_data()
{
    // The same hand-written text in four encodings.
    QTest::addColumn<QByteArray>("encoding");
    QTest::newRow("UTF-8 with its mark") << QByteArray("UTF-8 mark");
    QTest::newRow("UTF-8 without a mark") << QByteArray("UTF-8");
    QTest::newRow("UTF-16 LE") << QByteArray("UTF-16LE");
    QTest::newRow("UTF-16 BE") << QByteArray("UTF-16BE");
}

void TestSettings::readByByteOrderMark()
{
    QFETCH(QByteArray, encoding);
    testutil::writeBytes(iniPath(), encoded(HandWritten, encoding));

    // The reader chooses the encoding from the mark and uses UTF-8 when there is none, and each
    // form gives the same values.
    QCOMPARE(describe(settings::ReadSettings(iniPath(), DefaultPostDir)),
             u"Left=-5\nTop=0\nWidth=280\nHeight=480\nForDays=30\nText=<あ><b c>\n"
             "StayOnTop=0\nCheckDel=1\nPostDir=/srv/メモ"_s);
}

void TestSettings::closeOverUtf16File_writesUtf8KeepingEntries()
{
    testutil::writeBytes(iniPath(), encoded(HandWritten, "UTF-16LE"));
    Settings values;
    values.Text = {u"下書き"_s};

    settings::WriteSettings(iniPath(), values);

    // The whole-file write turns UTF-16 into UTF-8 with a mark. The comment is dropped, Text is
    // updated in its place, ForDays and PostDir are kept, and the missing options are added before
    // the empty line.
    QCOMPARE(testutil::readBytes(iniPath()),
             Bom + u"[Content]\r\nText=下書き\r\nForDays=30\r\nPostDir=/srv/メモ\r\n"
                   "StayOnTop=0\r\nCheckDel=1\r\n\r\n"
                   "[position]\r\nLeft=0\r\nTop=0\r\nWidth=280\r\nHeight=480\r\n\r\n"_s.toUtf8());
}

void TestSettings::singleKeyUpdateOfUtf16File_data()
{
    QTest::addColumn<QByteArray>("encoding");
    QTest::addColumn<bool>("draft");
    QTest::newRow("post folder, UTF-16 LE") << QByteArray("UTF-16LE") << false;
    QTest::newRow("post folder, UTF-16 BE") << QByteArray("UTF-16BE") << false;
    QTest::newRow("draft, UTF-16 LE") << QByteArray("UTF-16LE") << true;
    QTest::newRow("draft, UTF-16 BE") << QByteArray("UTF-16BE") << true;
}

void TestSettings::singleKeyUpdateOfUtf16File()
{
    QFETCH(QByteArray, encoding);
    QFETCH(bool, draft);
    // A single-key update works on a UTF-16 file as well.
    testutil::writeBytes(iniPath(), encoded(HandWritten, encoding));

    if (draft)
        settings::WriteDraft(iniPath(), {u"新しい"_s, u"x"_s});
    else
        settings::WritePostDir(iniPath(), u"/home/u/ノート"_s);

    // The single-key writers also change the encoding to UTF-8 with a mark, but unlike a close
    // they keep every other character, the comment included.
    QString after = HandWritten;
    if (draft)
        after.replace(u"Text=あ,\"b c\""_s, u"Text=新しい,x"_s);
    else
        after.replace(u"PostDir=/srv/メモ"_s, u"PostDir=/home/u/ノート"_s);
    QCOMPARE(testutil::readBytes(iniPath()), Bom + after.toUtf8());
}

void TestSettings::draftUpdate_data()
{
    // WriteDraft updates Text the way WritePostDir updates PostDir: in place, keeping the other
    // bytes and the key's spelling before "=".
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QByteArray>("after");

    QTest::newRow("key present: only its line changes")
        << Bom + "; mine\r\n[position]\r\nLeft=7\r\n\r\n[Content]\r\n  text =  old  \r\nForDays=30\r\nPostDir=/p\n"
        << QStringList{u"a"_s, u"b c"_s, u""_s}
        << Bom + "; mine\r\n[position]\r\nLeft=7\r\n\r\n[Content]\r\n  text =a,\"b c\",\r\nForDays=30\r\nPostDir=/p\n";
    QTest::newRow("key missing: added to the section")
        << Bom + "[Content]\r\nPostDir=/p\r\n"
        << QStringList{u"x"_s} << Bom + "[Content]\r\nPostDir=/p\r\nText=x\r\n";
    QTest::newRow("no file") << QByteArray() << QStringList{u"x"_s} << Bom + "[Content]\r\nText=x\r\n\r\n";
    // After a close, the bytes are the close's own except for Text, with the quotes of
    // "\"quoted\"" wrapped and doubled.
    QTest::newRow("after a close: the close's own bytes but Text")
        << FirstClose << QStringList{u"下書き"_s, u"\"quoted\""_s}
        << FirstClose.left(FirstClose.indexOf("Text=") + 5) +
               u"下書き,\"\"\"quoted\"\"\"\r\nStayOnTop=0\r\nCheckDel=1\r\n\r\n"_s.toUtf8();
    // No lines give an empty value, while one empty line gives "".
    QTest::newRow("no lines") << Bom + "[Content]\r\nText=a\r\n" << QStringList() << Bom + "[Content]\r\nText=\r\n";
    QTest::newRow("one empty line") << Bom + "[Content]\r\nText=a\r\n"
                                    << QStringList{u""_s} << Bom + "[Content]\r\nText=\"\"\r\n";
    QTest::newRow("line breaks inside a line") << Bom + "[Content]\r\nText=a\r\n"
                                               << QStringList{u"a\r\nb"_s} << Bom + "[Content]\r\nText=a,b\r\n";
}

void TestSettings::draftUpdate()
{
    QFETCH(QByteArray, before);
    QFETCH(QStringList, lines);
    QFETCH(QByteArray, after);
    // Here an empty before stands for no file, and the "no file" row expects a new file ending
    // with an empty line.
    if (!before.isEmpty())
        testutil::writeBytes(iniPath(), before);

    settings::WriteDraft(iniPath(), lines);

    QCOMPARE(testutil::readBytes(iniPath()), after);
}

void TestSettings::draftUpdateOfReadOnlyFile_failsWithCreateMessage()
{
    testutil::writeBytes(iniPath(), FirstClose);
    QVERIFY(QFile::setPermissions(iniPath(), QFile::ReadOwner));

    // WriteDraft on a read-only file fails with the create message and EACCES, and the file keeps
    // its bytes.
    QCOMPARE(testutil::errorOf([&] { settings::WriteDraft(iniPath(), {u"x"_s}); }), createMessage(iniPath(), EACCES));
    QCOMPARE(testutil::readBytes(iniPath()), FirstClose);
}

void TestSettings::draftWithNul_keepsTheRest_data()
{
    QTest::addColumn<bool>("single");
    QTest::newRow("at close") << false;
    QTest::newRow("single-key update") << true;
}

// The comma text ends at a NUL; the draft drops the NUL rather than every line after it.
void TestSettings::draftWithNul_keepsTheRest()
{
    QFETCH(bool, single);
    Settings values;
    values.Text = {u"a"_s + QChar(0) + u"b"_s, u"c"_s};

    if (single)
        settings::WriteDraft(iniPath(), values.Text);
    else
        settings::WriteSettings(iniPath(), values);

    // The written file holds no NUL in either mode.
    QVERIFY(!testutil::readBytes(iniPath()).contains('\0'));
    // The NUL is dropped from its line, so "a" and "b" join as "ab", and "c" is still read.
    QCOMPARE(settings::ReadSettings(iniPath(), DefaultPostDir).Text, (QStringList{u"ab"_s, u"c"_s}));
}

void TestSettings::keptEdit_writtenReadAndRemoved_data()
{
    // WriteKeptEdit stores an ID and lines as EditId and EditText in [Content], beside any Text,
    // replacing an earlier pair in place and keeping other lines.
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QByteArray>("kept");

    QTest::newRow("no file") << QByteArray() << QStringList({u"a"_s, u"b c"_s, QString()})
                             << Bom + "[Content]\r\nEditId=20240303120000\r\nEditText=a,\"b c\",\r\n\r\n";
    QTest::newRow("beside the draft, other lines kept")
        << Bom + "; mine\r\n[Content]\r\nText=d\r\n\r\n[position]\r\nLeft=1\r\n"
        << QStringList({u"\"x\""_s})
        << Bom + "; mine\r\n[Content]\r\nText=d\r\nEditId=20240303120000\r\nEditText=\"\"\"x\"\"\"\r\n\r\n"
                 "[position]\r\nLeft=1\r\n";
    QTest::newRow("an earlier edit replaced")
        << Bom + "[Content]\r\nEditId=20200101000000\r\nEditText=old\r\nCheckDel=0\r\n"
        << QStringList({u"new"_s}) << Bom + "[Content]\r\nEditId=20240303120000\r\nEditText=new\r\nCheckDel=0\r\n";
}

void TestSettings::keptEdit_writtenReadAndRemoved()
{
    QFETCH(QByteArray, before);
    QFETCH(QStringList, lines);
    QFETCH(QByteArray, kept);
    if (!before.isEmpty())
        testutil::writeBytes(iniPath(), before);

    settings::WriteKeptEdit(iniPath(), u"20240303120000"_s, lines);
    QCOMPARE(testutil::readBytes(iniPath()), kept);
    const Settings read = settings::ReadSettings(iniPath(), DefaultPostDir);
    QCOMPARE(read.EditId, u"20240303120000"_s);
    QCOMPARE(read.EditText, lines);

    // RemoveKeptEdit must take out exactly those two lines.
    settings::RemoveKeptEdit(iniPath());
    QByteArray removed = kept;
    // The expected bytes are the kept file with the two lines deleted; EncodeCommaText gives the
    // same value text that the writer used.
    removed.replace("EditId=20240303120000\r\n", "")
        .replace("EditText=" + settings::EncodeCommaText(lines).toUtf8() + "\r\n", "");
    QCOMPARE(testutil::readBytes(iniPath()), removed);
    // After the removal, EditId reads as empty.
    QCOMPARE(settings::ReadSettings(iniPath(), DefaultPostDir).EditId, QString());
}

void TestSettings::keptEdit_closeWritesOrRemovesIt()
{
    Settings values;
    values.EditId = u"20240303120000"_s;
    values.EditText = {u"one"_s, u"two three"_s};
    // When EditId is set, the close writes the pair at the end of [Content], before its empty
    // line.
    settings::WriteSettings(iniPath(), values);
    QCOMPARE(testutil::readBytes(iniPath()),
             FirstClose.left(FirstClose.size() - 2) + "EditId=20240303120000\r\nEditText=one,\"two three\"\r\n\r\n");

    // A close with no kept edit removes the pair again and gives FirstClose.
    settings::WriteSettings(iniPath(), Settings());
    QCOMPARE(testutil::readBytes(iniPath()), FirstClose);
}

void TestSettings::removeKeptEdit_withoutKeys_writesNothing()
{
    // With no file, nothing is created.
    settings::RemoveKeptEdit(iniPath());
    QVERIFY(!QFileInfo::exists(iniPath()));
    // Neither EditIdentity, which only starts with EditId, nor EditId in another section is the
    // pair, so the file is left byte for byte.
    const QByteArray handWritten = "[content]\nEditIdentity=1\n[Other]\nEditId=kept\n";
    testutil::writeBytes(iniPath(), handWritten);
    settings::RemoveKeptEdit(iniPath());
    QCOMPARE(testutil::readBytes(iniPath()), handWritten);
}

// Supplies main() without a GUI; the .moc include builds the Q_OBJECT class declared in this file.
QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
