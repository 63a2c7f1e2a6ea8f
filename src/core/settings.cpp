// The settings in Settings.ini: where each lives, how it is read and its default, and the
// ways the file is written (the whole file at close, the post folder alone when chosen, the
// draft alone while typing).
#include "settings.h"

#include "errors.h"
#include "inifile.h"
#include "makefolders.h"
#include "textlines.h"
#include "wholefile.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <climits>
#include <optional>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace settings {

namespace {

const QString Position = u"position"_s;
const QString Content = u"Content"_s;
const QString EditId = u"EditId"_s;
const QString EditText = u"EditText"_s;

// The file's bytes; nothing when there is no file. A folder in its place or a file that cannot
// be read is an error: treating it as missing would let the next write replace what it holds.
QByteArray readFileIfExists(const QString &path)
{
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 && (errno == ENOENT || errno == ENOTDIR))
        return {};
    return ReadWholeFile(path, MaxFileBytes);
}

// Replaces the file, making its folder first when it is missing: a folder that cannot be made
// is reported with the system's reason, not as the missing folder the write would then find.
void writeFile(const QString &path, const QByteArray &bytes)
{
    if (const int error = MakeFolders(QFileInfo(path).path()))
        throw NobriskError(errors::CreateMessage(path, error));
    WriteFileAtomically(path, bytes);
}

bool isDigitOf(QChar c, int base, int *digit)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        *digit = u - u'0';
    else if (base == 16 && u >= u'a' && u <= u'f')
        *digit = u - u'a' + 10;
    else if (base == 16 && u >= u'A' && u <= u'F')
        *digit = u - u'A' + 10;
    else
        return false;
    return true;
}

// Decimal with an optional sign, or hexadecimal after "0x" or "$"; the whole value must be the
// number and it must fit in 32 bits (hexadecimal too: 0xFFFFFFFF does not stand for -1).
std::optional<int> parseInteger(QStringView text)
{
    int base = 10;
    bool negative = false;
    if (text.startsWith(u'$')) {
        base = 16;
        text = text.mid(1);
    } else if (text.startsWith(u"0x", Qt::CaseInsensitive)) {
        base = 16;
        text = text.mid(2);
    } else if (text.startsWith(u'-') || text.startsWith(u'+')) {
        negative = text.front() == u'-';
        text = text.mid(1);
    }
    if (text.isEmpty())
        return std::nullopt;
    qint64 magnitude = 0;
    for (QChar c : text) {
        int digit = 0;
        if (!isDigitOf(c, base, &digit))
            return std::nullopt;
        magnitude = magnitude * base + digit;
        if (magnitude > qint64(INT_MAX) + 1)
            return std::nullopt;
    }
    const qint64 number = negative ? -magnitude : magnitude;
    if (number < INT_MIN || number > INT_MAX)
        return std::nullopt;
    return int(number);
}

int readInteger(const ini::Document &document, const QString &section, const QString &key, int defaultValue)
{
    const std::optional<QString> text = document.value(section, key);
    return text ? parseInteger(*text).value_or(defaultValue) : defaultValue;
}

bool readBoolean(const ini::Document &document, const QString &section, const QString &key, bool defaultValue)
{
    return readInteger(document, section, key, defaultValue ? 1 : 0) != 0;
}

// The draft as the value of Text. A line of the file cannot hold a line break, so a draft line
// with one inside (possible through this interface, never from the memo, which splits its text
// into lines) goes in as the lines it shows; written raw it would cut the entry short and turn
// the rest into lines of their own. A NUL, which nobody types but a paste can bring, is dropped:
// the comma text ends at a NUL, so it would cost every character and line after it.
QString draftValue(const QStringList &lines)
{
    QStringList result;
    for (const QString &line : lines) {
        const QString kept = QString(line).remove(QChar(0));
        result += kept.isEmpty() ? QStringList(kept) : textlines::SplitKeepingLastEmpty(kept);
    }
    return EncodeCommaText(result);
}

// A post ID as a value: it is never more than digits, but one from a hand-edited file must not
// break the line it is written on.
QString oneLine(const QString &value)
{
    return QString(value).remove(u'\r').remove(u'\n');
}

} // namespace

Settings ReadSettings(const QString &iniPath, const QString &defaultPostDir)
{
    return ParseSettings(readFileIfExists(iniPath), defaultPostDir);
}

Settings ParseSettings(const QByteArray &bytes, const QString &defaultPostDir)
{
    const ini::Document document = ini::Document::parse(bytes);
    Settings values;
    values.Left = readInteger(document, Position, u"Left"_s, values.Left);
    values.Top = readInteger(document, Position, u"Top"_s, values.Top);
    values.Width = readInteger(document, Position, u"Width"_s, values.Width);
    values.Height = readInteger(document, Position, u"Height"_s, values.Height);
    values.ForDays = readInteger(document, Content, u"ForDays"_s, values.ForDays);
    if (const std::optional<QString> text = document.value(Content, u"Text"_s))
        values.Text = DecodeCommaText(*text);
    values.StayOnTop = readBoolean(document, Content, u"StayOnTop"_s, values.StayOnTop);
    values.CheckDel = readBoolean(document, Content, u"CheckDel"_s, values.CheckDel);
    values.PostDir = document.value(Content, u"PostDir"_s).value_or(defaultPostDir);
    values.Maximized = readBoolean(document, Position, u"Maximized"_s, values.Maximized);
    values.CloseToTray = readBoolean(document, Content, u"CloseToTray"_s, values.CloseToTray);
    values.ColorScheme = colorscheme::ChoiceFromText(document.value(Content, u"ColorScheme"_s).value_or(QString()));
    values.DesktopDark = readBoolean(document, Content, u"DesktopDark"_s, values.DesktopDark);
    values.EditId = document.value(Content, EditId).value_or(QString());
    if (!values.EditId.isEmpty())
        values.EditText = DecodeCommaText(document.value(Content, EditText).value_or(QString()));
    return values;
}

void WriteSettings(const QString &iniPath, const Settings &values)
{
    // Whatever else the file holds (ForDays, PostDir, keys of other programs) is written back.
    ini::Document document = ini::Document::parse(readFileIfExists(iniPath));
    document.setValue(Position, u"Left"_s, QString::number(values.Left));
    document.setValue(Position, u"Top"_s, QString::number(values.Top));
    document.setValue(Position, u"Width"_s, QString::number(values.Width));
    document.setValue(Position, u"Height"_s, QString::number(values.Height));
    if (values.Maximized || document.value(Position, u"Maximized"_s))
        document.setValue(Position, u"Maximized"_s, values.Maximized ? u"1"_s : u"0"_s);
    document.setValue(Content, u"Text"_s, draftValue(values.Text));
    document.setValue(Content, u"StayOnTop"_s, values.StayOnTop ? u"1"_s : u"0"_s);
    document.setValue(Content, u"CheckDel"_s, values.CheckDel ? u"1"_s : u"0"_s);
    if (values.CloseToTray || document.value(Content, u"CloseToTray"_s))
        document.setValue(Content, u"CloseToTray"_s, values.CloseToTray ? u"1"_s : u"0"_s);
    if (values.DesktopDark || document.value(Content, u"DesktopDark"_s))
        document.setValue(Content, u"DesktopDark"_s, values.DesktopDark ? u"1"_s : u"0"_s);
    if (values.EditId.isEmpty()) {
        document.remove(Content, EditId);
        document.remove(Content, EditText);
    } else {
        document.setValue(Content, EditId, oneLine(values.EditId));
        document.setValue(Content, EditText, draftValue(values.EditText));
    }
    writeFile(iniPath, document.toBytes());
}

void WriteDraft(const QString &iniPath, const QStringList &lines)
{
    writeFile(iniPath, ini::SetSingleKey(readFileIfExists(iniPath), Content, u"Text"_s, draftValue(lines)));
}

void WriteKeptEdit(const QString &iniPath, const QString &postId, const QStringList &lines)
{
    const QByteArray withId = ini::SetSingleKey(readFileIfExists(iniPath), Content, EditId, oneLine(postId));
    writeFile(iniPath, ini::SetSingleKey(withId, Content, EditText, draftValue(lines)));
}

void RemoveKeptEdit(const QString &iniPath)
{
    const QByteArray before = readFileIfExists(iniPath);
    const QByteArray after = ini::RemoveKey(ini::RemoveKey(before, Content, EditId), Content, EditText);
    if (after != before)
        writeFile(iniPath, after);
}

// The reader takes a value from its first non-blank character to its last, so a folder whose
// path begins or ends with blanks would come back as another folder; such paths are not worth a
// quoting scheme that no other reader of the file would know.
void WritePostDir(const QString &iniPath, const QString &postDir)
{
    const QString failure = u"%1 に書き込めません"_s.arg(iniPath);
    const bool trimmedByReader =
        !postDir.isEmpty() && (textlines::IsBlank(postDir.front()) || textlines::IsBlank(postDir.back()));
    if (postDir.contains(u'\r') || postDir.contains(u'\n') || trimmedByReader)
        throw NobriskError(failure);
    try {
        writeFile(iniPath, ini::SetSingleKey(readFileIfExists(iniPath), Content, u"PostDir"_s, postDir));
    } catch (const NobriskError &) {
        throw NobriskError(failure);
    }
}

void WriteColorScheme(const QString &iniPath, colorscheme::Choice choice)
{
    WriteFileAtomically(
        iniPath, ini::SetSingleKey(readFileIfExists(iniPath), Content, u"ColorScheme"_s, colorscheme::TextOf(choice)));
}

} // namespace settings
