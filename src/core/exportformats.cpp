#include "exportformats.h"

#include <QStringView>

namespace exportformats {

namespace {

// The post ID, yyyyMMddHHmmss, from the date text it was made into.
QString idOf(const QString &dateText)
{
    return dateText.mid(0, 4) + dateText.mid(5, 2) + dateText.mid(8, 2) + dateText.mid(11, 2) + dateText.mid(14, 2) +
           dateText.mid(17, 2);
}

QString timeOf(const QString &dateText)
{
    return dateText.mid(0, 4) + u'-' + dateText.mid(5, 2) + u'-' + dateText.mid(8, 2) + u'T' + dateText.mid(11);
}

QString jsonString(const QString &text)
{
    QString quoted = QStringLiteral("\"");
    quoted.reserve(text.size() + 2);
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'"':
            quoted += QStringLiteral("\\\"");
            break;
        case u'\\':
            quoted += QStringLiteral("\\\\");
            break;
        case u'\n':
            quoted += QStringLiteral("\\n");
            break;
        case u'\r':
            quoted += QStringLiteral("\\r");
            break;
        case u'\t':
            quoted += QStringLiteral("\\t");
            break;
        default:
            if (c.unicode() < 0x20)
                quoted += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QChar(u'0'));
            else
                quoted += c;
        }
    }
    return quoted + u'"';
}

// Inline markup anywhere in a line: emphasis, code, links and images, HTML, strike-through.
bool startsInline(QChar c)
{
    return QStringView(u"\\`*_[]<~").contains(c);
}

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// A character reference such as &amp; or &#38; would show as the character it names.
bool startsReference(const QString &line, qsizetype at)
{
    qsizetype end = at + 1;
    const auto named = [](QChar c) { return c == u'#' || isAsciiDigit(c) || (c.unicode() < 0x80 && c.isLetter()); };
    while (end < line.size() && end - at <= 32 && named(line.at(end)))
        ++end;
    return end > at + 1 && end < line.size() && line.at(end) == u';';
}

// Markers that make a block of a line when they come first: a heading, a quote, a list item, a
// rule or a heading's underline, a table's rows.
bool startsBlock(QChar c)
{
    return QStringView(u"#>-+=|:").contains(c);
}

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

} // namespace

Format FormatOf(const QString &file)
{
    const QString name = file.mid(file.lastIndexOf(u'/') + 1);
    if (name.endsWith(QStringLiteral(".md"), Qt::CaseInsensitive) ||
        name.endsWith(QStringLiteral(".markdown"), Qt::CaseInsensitive))
        return Format::Markdown;
    if (name.endsWith(QStringLiteral(".json"), Qt::CaseInsensitive))
        return Format::Json;
    return Format::Tsv;
}

QByteArray Bytes(Format format, const QList<viewerrows::Row> &rows)
{
    switch (format) {
    case Format::Markdown:
        return Markdown(rows);
    case Format::Json:
        return Json(rows);
    case Format::Tsv:
        break;
    }
    return viewerrows::ExportBytes(rows);
}

QByteArray Json(const QList<viewerrows::Row> &rows)
{
    QString json = QStringLiteral("[");
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const viewerrows::Row &row = rows.at(i);
        json += (i == 0 ? QStringLiteral("\n") : QStringLiteral(",\n")) + QStringLiteral("  {\"id\": ") +
                jsonString(idOf(row.dateText)) + QStringLiteral(", \"time\": ") + jsonString(timeOf(row.dateText)) +
                QStringLiteral(", \"text\": ") + jsonString(row.wholeText) + u'}';
    }
    json += rows.isEmpty() ? QStringLiteral("]\n") : QStringLiteral("\n]\n");
    return json.toUtf8();
}

QString MarkdownLine(const QString &line)
{
    qsizetype indent = 0;
    while (indent < line.size() && isBlank(line.at(indent)))
        ++indent;
    // The one character after the indent that would make a block of the line: a marker, or the
    // . or ) after an ordered list's number.
    qsizetype blockMark = indent < line.size() && startsBlock(line.at(indent)) ? indent : -1;
    qsizetype number = indent;
    while (number < line.size() && number - indent < 9 && isAsciiDigit(line.at(number)))
        ++number;
    if (number > indent && number < line.size() && (line.at(number) == u'.' || line.at(number) == u')') &&
        (number + 1 == line.size() || isBlank(line.at(number + 1))))
        blockMark = number;
    // Four columns of indent would make a code block: the first blank becomes a reference that
    // shows as itself.
    const bool codeIndent = indent < line.size() && (indent >= 4 || line.left(indent).contains(u'\t'));

    QString shown;
    shown.reserve(line.size() + 8);
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (i == 0 && codeIndent)
            shown += c == u'\t' ? QStringLiteral("&#9;") : QStringLiteral("&#32;");
        else if (i == blockMark || startsInline(c) || (c == u'&' && startsReference(line, i)))
            shown += u'\\' + c;
        else
            shown += c;
    }
    return shown;
}

QByteArray Markdown(const QList<viewerrows::Row> &rows)
{
    QString markdown;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const viewerrows::Row &row = rows.at(i);
        if (i > 0)
            markdown += u'\n';
        markdown += QStringLiteral("## ") + row.dateText + QStringLiteral("\n\n");
        const QStringList lines = row.wholeText.split(u'\n');
        for (qsizetype j = 0; j < lines.size(); ++j) {
            markdown += MarkdownLine(lines.at(j));
            // A single line break is a hard break; a blank line stays a blank line.
            const bool broken =
                j + 1 < lines.size() && !lines.at(j).trimmed().isEmpty() && !lines.at(j + 1).trimmed().isEmpty();
            markdown += broken ? QStringLiteral("\\\n") : QStringLiteral("\n");
        }
    }
    return markdown.toUtf8();
}

} // namespace exportformats
