#include "inifile.h"

#include "bytemark.h"
#include "textlines.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace ini {

namespace {

const QByteArray ByteOrderMark = QByteArrayLiteral("\xEF\xBB\xBF");
const QByteArray CrLf = QByteArrayLiteral("\r\n");

struct RawLine
{
    QByteArray text;
    QByteArray ending; // CR LF, CR, LF, or nothing on a last line without one
};

// Splits at bytes rather than characters so that the single-key update can put every other line
// back exactly as it was; CR and LF never occur inside a UTF-8 sequence, so the lines are those of
// the decoded text.
QList<RawLine> splitLines(const QByteArray &body)
{
    QList<RawLine> lines;
    const qsizetype size = body.size();
    qsizetype start = 0;
    while (start < size) {
        qsizetype end = start;
        while (end < size && body.at(end) != '\r' && body.at(end) != '\n')
            ++end;
        qsizetype next = end;
        if (next < size)
            next += (body.at(next) == '\r' && next + 1 < size && body.at(next + 1) == '\n') ? 2 : 1;
        lines.append({body.mid(start, end - start), body.mid(end, next - end)});
        start = next;
    }
    return lines;
}

// The file's text as UTF-8 without its byte-order mark, and the mark a rewrite starts with.
// Some editors save "Unicode" as UTF-16 with its mark; such a file is read by that mark and
// written back as UTF-8 with the UTF-8 mark, which every reader of the file knows. A file without
// a mark is UTF-8 and is written back without one.
struct Body
{
    QByteArray mark;
    QByteArray utf8;
};

Body bodyOf(const QByteArray &bytes)
{
    if (bytes.startsWith(ByteOrderMark))
        return {ByteOrderMark, bytes.mid(ByteOrderMark.size())};
    if (const std::optional<QString> text = bytemark::DecodeMarked(bytes))
        return {ByteOrderMark, text->toUtf8()};
    return {QByteArray(), bytes};
}

QString trimmedStart(const QString &text)
{
    qsizetype start = 0;
    while (start < text.size() && textlines::IsBlank(text.at(start)))
        ++start;
    return text.mid(start);
}

QString trimmedEnd(const QString &text)
{
    qsizetype end = text.size();
    while (end > 0 && textlines::IsBlank(text.at(end - 1)))
        --end;
    return text.left(end);
}

QString trimmed(const QString &text)
{
    return trimmedStart(trimmedEnd(text));
}

bool sameName(const QString &a, const QString &b)
{
    return QString::compare(a, b, Qt::CaseInsensitive) == 0;
}

enum class Kind { Skipped, Header, Entry, Bare };

struct Meaning
{
    Kind kind = Kind::Skipped;
    QString name; // the section's name, the entry's key, or a bare entry's whole line
    QString value;
};

Meaning classify(const QByteArray &rawLine)
{
    // Byte-order marks at the start of a line are passed over like blanks, wherever the line
    // stands: files joined into one bring theirs along.
    QString line = trimmed(bytemark::Utf8Text(rawLine));
    while (line.startsWith(QChar::ByteOrderMark))
        line = trimmed(line.mid(1));
    if (line.isEmpty() || line.startsWith(u';'))
        return {};
    if (line.startsWith(u'[') && line.endsWith(u']'))
        return {Kind::Header, trimmed(line.mid(1, line.size() - 2)), {}};
    const qsizetype equals = line.indexOf(u'=');
    if (equals < 0)
        return {Kind::Bare, line, {}};
    return {Kind::Entry, trimmedEnd(line.left(equals)), trimmedStart(line.mid(equals + 1))};
}

} // namespace

Document Document::parse(const QByteArray &bytes)
{
    Document document;
    qsizetype current = -1; // entries ahead of the first section header belong nowhere
    for (const RawLine &rawLine : splitLines(bodyOf(bytes).utf8)) {
        const Meaning meaning = classify(rawLine.text);
        switch (meaning.kind) {
        case Kind::Skipped:
            break;
        case Kind::Header:
            current = document.m_sections.size();
            for (qsizetype i = 0; i < document.m_sections.size(); ++i) {
                if (sameName(document.m_sections.at(i).name, meaning.name)) {
                    current = i;
                    break;
                }
            }
            if (current == document.m_sections.size())
                document.m_sections.append({meaning.name, {}});
            break;
        case Kind::Entry:
        case Kind::Bare:
            if (current >= 0)
                document.m_sections[current].entries.append({meaning.name, meaning.value, meaning.kind == Kind::Bare});
            break;
        }
    }
    return document;
}

std::optional<QString> Document::value(const QString &section, const QString &key) const
{
    for (const Section &candidate : m_sections) {
        if (!sameName(candidate.name, section))
            continue;
        for (auto entry = candidate.entries.crbegin(); entry != candidate.entries.crend(); ++entry) {
            if (!entry->bare && sameName(entry->key, key))
                return entry->value;
        }
        return std::nullopt;
    }
    return std::nullopt;
}

void Document::setValue(const QString &section, const QString &key, const QString &value)
{
    auto target = std::find_if(m_sections.begin(), m_sections.end(),
                               [&](const Section &candidate) { return sameName(candidate.name, section); });
    if (target == m_sections.end()) {
        m_sections.append({section, {}});
        target = m_sections.end() - 1;
    }
    QList<Entry> &entries = target->entries;
    for (qsizetype i = entries.size() - 1; i >= 0; --i) {
        if (!entries.at(i).bare && sameName(entries.at(i).key, key)) {
            entries[i].value = value;
            return;
        }
    }
    entries.append({key, value, false});
}

void Document::remove(const QString &section, const QString &key)
{
    for (Section &candidate : m_sections) {
        if (sameName(candidate.name, section))
            candidate.entries.removeIf([&](const Entry &entry) { return !entry.bare && sameName(entry.key, key); });
    }
}

QByteArray Document::toBytes() const
{
    QString text;
    for (const Section &section : m_sections) {
        text += u'[' + section.name + u"]\r\n"_s;
        for (const Entry &entry : section.entries)
            text += (entry.bare ? entry.key : entry.key + u'=' + entry.value) + u"\r\n"_s;
        text += u"\r\n"_s;
    }
    return ByteOrderMark + text.toUtf8();
}

QByteArray SetSingleKey(const QByteArray &bytes, const QString &section, const QString &key, const QString &value)
{
    const Body body = bodyOf(bytes);
    if (body.utf8.isEmpty()) {
        Document document;
        document.setValue(section, key, value);
        return document.toBytes();
    }

    QList<RawLine> lines = splitLines(body.utf8);
    // New lines end like the file's first line does, so a file kept with LF alone stays that way.
    QByteArray ending = CrLf;
    for (const RawLine &line : lines) {
        if (!line.ending.isEmpty()) {
            ending = line.ending;
            break;
        }
    }

    // The same walk as the reader's: the key's last occurrence in any occurrence of the section
    // is the one that is read, so it is the one to change.
    bool inSection = false;
    qsizetype sectionEnd = -1;
    qsizetype keyLine = -1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const Meaning meaning = classify(lines.at(i).text);
        if (meaning.kind == Kind::Header)
            inSection = sameName(meaning.name, section);
        if (!inSection || meaning.kind == Kind::Skipped)
            continue;
        sectionEnd = i;
        if (meaning.kind == Kind::Entry && sameName(meaning.name, key))
            keyLine = i;
    }

    const QByteArray entry = key.toUtf8() + '=' + value.toUtf8();
    if (keyLine >= 0) {
        // The key keeps its spelling and the blanks around it; only what follows "=" changes.
        QByteArray &text = lines[keyLine].text;
        text = text.left(text.indexOf('=') + 1) + value.toUtf8();
    } else if (sectionEnd >= 0) {
        if (lines.at(sectionEnd).ending.isEmpty())
            lines[sectionEnd].ending = ending;
        lines.insert(sectionEnd + 1, {entry, ending});
    } else {
        if (lines.last().ending.isEmpty())
            lines.last().ending = ending;
        lines.append({'[' + section.toUtf8() + ']', ending});
        lines.append({entry, ending});
        lines.append({QByteArray(), ending});
    }

    QByteArray result = body.mark;
    for (const RawLine &line : lines)
        result += line.text + line.ending;
    return result;
}

QByteArray RemoveKey(const QByteArray &bytes, const QString &section, const QString &key)
{
    const Body body = bodyOf(bytes);
    const QList<RawLine> lines = splitLines(body.utf8);
    QByteArray result = body.mark;
    bool inSection = false;
    bool removed = false;
    for (const RawLine &line : lines) {
        const Meaning meaning = classify(line.text);
        if (meaning.kind == Kind::Header)
            inSection = sameName(meaning.name, section);
        if (inSection && meaning.kind == Kind::Entry && sameName(meaning.name, key)) {
            removed = true;
            continue;
        }
        result += line.text + line.ending;
    }
    return removed ? result : bytes;
}

} // namespace ini
