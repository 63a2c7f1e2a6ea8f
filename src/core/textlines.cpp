/*
 * Splits text into lines and tests for blanks. Split makes one pass, treating CR LF as a single
 * break. SplitKeepingLastEmpty adds back the empty last line that Split drops. Headline trims
 * lines one at a time and stops at the first line that is not blank.
 */
#include "textlines.h"

#include <algorithm>

namespace textlines {

QStringList Split(const QString &text)
{
    QStringList lines;
    const qsizetype size = text.size();
    qsizetype i = 0;
    while (i < size) {
        const qsizetype start = i;
        while (i < size && text.at(i) != u'\r' && text.at(i) != u'\n')
            ++i;
        lines.append(text.mid(start, i - start));
        // "a\r\rb" gives "a", "", "b"; "a\n" gives only "a", because the loop ends after the
        // break.
        if (i < size && text.at(i) == u'\r')
            ++i;
        if (i < size && text.at(i) == u'\n')
            ++i;
    }
    return lines;
}

QStringList SplitKeepingLastEmpty(const QString &text)
{
    QStringList lines = Split(text);
    // "a\n" gives "a" and "". An empty text stays without lines, because it ends with no break.
    if (text.endsWith(u'\r') || text.endsWith(u'\n'))
        lines.append(QString());
    return lines;
}

bool IsBlank(QStringView text)
{
    // An empty view has nothing to test, so all_of returns true.
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return IsBlank(c); });
}

QStringView TrimmedOfBlanks(QStringView text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && IsBlank(text.at(first)))
        ++first;
    while (last > first && IsBlank(text.at(last - 1)))
        --last;
    return text.sliced(first, last - first);
}

QString Headline(QStringView text, qsizetype maxLength)
{
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = start;
        while (end < text.size() && text.at(end) != u'\r' && text.at(end) != u'\n')
            ++end;
        const QStringView line = TrimmedOfBlanks(text.sliced(start, end - start));
        if (!line.isEmpty()) {
            if (line.size() <= maxLength)
                return line.toString();
            if (maxLength < 1)
                return {};
            // A character outside the BMP is never cut in half.
            qsizetype cut = maxLength - 1;
            if (cut > 0 && line.at(cut - 1).isHighSurrogate())
                --cut;
            return line.first(cut).toString() + u'…';
        }
        // After CR LF, the next slice starts at the LF and yields an empty line, which the isEmpty
        // test skips.
        start = end + 1;
    }
    return {};
}

} // namespace textlines
