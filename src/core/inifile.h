// Settings.ini as sections of entries: the rules that decide what a hand-edited file means, the
// whole-file form the settings are written in, and the single-key update that leaves every other
// byte of the file alone.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace ini {

struct Entry
{
    QString key; // for a bare entry: the whole line
    QString value;
    bool bare = false;
};

struct Section
{
    QString name;
    QList<Entry> entries;
};

class Document
{
public:
    // Never fails: lines it cannot make sense of are skipped or kept as bare entries, and bytes
    // that are not UTF-8 are decoded as replacement characters. A UTF-16 byte-order mark (LE or
    // BE) makes the file UTF-16; otherwise it is UTF-8, with or without its mark.
    static Document parse(const QByteArray &bytes);

    // The value of the key's last occurrence; section names and keys ignore letter case.
    std::optional<QString> value(const QString &section, const QString &key) const;
    // Replaces the value of the key's last occurrence, which keeps its spelling and place, or
    // appends the key to its section, appending a missing section to the document first.
    // The value must hold no CR or LF: the file has no way to keep a line break in a value.
    void setValue(const QString &section, const QString &key, const QString &value);
    // Takes every occurrence of the key out of the section; the section itself stays.
    void remove(const QString &section, const QString &key);

    // UTF-8 with a byte-order mark, CR LF after every line, an empty line after each section.
    QByteArray toBytes() const;

private:
    QList<Section> m_sections;
};

// The file's bytes with one key set as Document::setValue would set it, every other line kept
// byte for byte: comments, blank lines, spacing, line endings and the byte-order mark stay as they
// are. A UTF-16 file comes back as UTF-8 with its mark, every other line keeping its text. Empty
// bytes give a new file in the whole-file form. The value must hold no CR or LF.
QByteArray SetSingleKey(const QByteArray &bytes, const QString &section, const QString &key, const QString &value);
// The file's bytes without any entry of the key in the section, every other line kept byte for
// byte; the bytes unchanged when the key is not there.
QByteArray RemoveKey(const QByteArray &bytes, const QString &section, const QString &key);

} // namespace ini
