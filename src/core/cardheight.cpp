/*
 * Turns a post's text into the lines a card shows, and into the pixel sizes of the card and its
 * labels, all from the header's constants. This lets a card's height be known before any layout
 * runs.
 */
#include "cardheight.h"

#include "textlines.h"

#include <algorithm>
#include <cmath>

namespace cardheight {

QStringList CardLines(const QString &text)
{
    return textlines::SplitKeepingLastEmpty(text);
}

QStringList ShownLines(const QStringList &lines)
{
    QStringList shown;
    qsizetype characters = 0;
    for (const QString &line : lines) {
        // With the limits 10000 and 1000, after lines totalling 9990 characters, a 30-character
        // line keeps its first 10 characters plus "…". Once 1000 lines are in, the last shown line
        // only gains "…".
        if (shown.size() == MaxShownLines || characters + line.size() > MaxShownCharacters) {
            const qsizetype room = std::max<qsizetype>(0, MaxShownCharacters - characters);
            if (shown.size() < MaxShownLines)
                shown.append(line.left(room) + u'…');
            else
                shown.last() += u'…';
            return shown;
        }
        shown.append(line);
        characters += line.size();
    }
    return shown;
}

int RuleLines(qreal lineWidth, qreal labelWidth)
{
    // A label with no width yet cannot be divided by; every line then counts once.
    if (labelWidth <= 0)
        return 1;
    return int(std::trunc(lineWidth / labelWidth)) + 1;
}

int DateLabelHeightFor(int lineSpacing)
{
    return std::max(DateLabelHeight, lineSpacing + DateLabelRoom);
}

int CardHeight(int lineCount, float lineHeight, int dateLabelHeight)
{
    // Swaps the default date label height inside FixedPart (35) for the given one. For example, 2
    // lines of 18.5 with height 20 give 37 + 35 - 17 + 20 = 75.
    return int(std::ceil(float(lineCount) * lineHeight)) + FixedPart - DateLabelHeight + dateLabelHeight;
}

int TextLabelWidth(int cardWidth)
{
    return std::max(0, cardWidth - 2 * Padding);
}

int TextLabelHeight(int cardHeight, int dateLabelHeight)
{
    return std::max(0, cardHeight - 2 * Padding - dateLabelHeight);
}

} // namespace cardheight
