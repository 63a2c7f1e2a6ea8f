// Comma text: a list of lines as one line of text. It keeps the unsent draft in Settings.ini
// and is the text that a search looks into, so both directions must stay exactly as they are.
#include "settings.h"
#include "textlines.h"

namespace settings {

namespace {

// NUL is no blank here: it ends the text.
bool isBlankOrControl(QChar c)
{
    return c.unicode() != 0 && textlines::IsBlank(c);
}

bool needsQuotes(const QString &line)
{
    for (QChar c : line) {
        if (isBlankOrControl(c) || c == u',' || c == u'"')
            return true;
    }
    return false;
}

} // namespace

QString EncodeCommaText(const QStringList &lines)
{
    if (lines.size() == 1 && lines.first().isEmpty())
        return QStringLiteral("\"\"");
    QStringList fields;
    fields.reserve(lines.size());
    for (const QString &line : lines) {
        if (needsQuotes(line))
            fields.append(u'"' + QString(line).replace(u'"', QLatin1String("\"\"")) + u'"');
        else
            fields.append(line);
    }
    return fields.join(u',');
}

QStringList DecodeCommaText(const QString &text)
{
    // A NUL ends the text, as it would end a C string.
    const qsizetype end = text.contains(QChar(0)) ? text.indexOf(QChar(0)) : text.size();
    QStringList lines;
    qsizetype i = 0;
    auto skipBlanks = [&] {
        while (i < end && isBlankOrControl(text.at(i)))
            ++i;
    };
    skipBlanks();
    while (i < end) {
        QString field;
        if (text.at(i) == u'"') {
            ++i;
            while (i < end) {
                if (text.at(i) == u'"') {
                    if (i + 1 < end && text.at(i + 1) == u'"') {
                        field += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += text.at(i++);
            }
        } else {
            const qsizetype start = i;
            while (i < end && !textlines::IsBlank(text.at(i)) && text.at(i) != u',')
                ++i;
            field = text.mid(start, i - start);
        }
        lines.append(field);
        skipBlanks();
        if (i < end && text.at(i) == u',') {
            if (i + 1 == end)
                lines.append(QString());
            ++i;
            skipBlanks();
        }
    }
    return lines;
}

} // namespace settings
