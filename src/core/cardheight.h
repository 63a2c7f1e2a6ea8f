// The height of a post card, worked out from its text's lines rather than by the layout:
// every line counts once plus once for each whole label width it spans.
#pragma once

#include <QString>
#include <QStringList>

namespace cardheight {

// The card's padding (8 + 8), the date label (17) and 2 more, around the lines of text.
inline constexpr int FixedPart = 35;

// A card's text as lines: a break is CR LF, a lone CR or a lone LF; a text ending in a
// break has an empty last line; an empty text has no lines at all.
QStringList CardLines(const QString &text);

// The screen lines one text line of the given width takes in a label of the given width.
int RuleLines(qreal lineWidth, qreal labelWidth);

// n lines of lineHeight each, plus the fixed part.
int CardHeight(int lineCount, float lineHeight);

} // namespace cardheight
