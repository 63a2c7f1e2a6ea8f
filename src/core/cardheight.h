// The height of a post card, worked out from its text's lines rather than by the layout:
// every line counts once plus once for each whole label width it spans.
#pragma once

#include <QString>
#include <QStringList>

namespace cardheight {

// The card's padding around its two labels, and the date label's height with the default font.
inline constexpr int Padding = 8;
inline constexpr int DateLabelHeight = 17;
// The padding on both sides, the date label and 2 more, around the lines of text.
inline constexpr int FixedPart = 2 * Padding + DateLabelHeight + 2;
// What a date label holds above its font's line spacing, so that a larger font is never cut.
inline constexpr int DateLabelRoom = 2;

// What a card shows of a very long post: laying out and drawing megabytes of text in one
// label would freeze the window, and nobody reads that much on a card. The edit starts from
// the whole text.
inline constexpr qsizetype MaxShownCharacters = 10000;
inline constexpr qsizetype MaxShownLines = 1000;

// Splits text into lines: a break is CR LF, a lone CR or a lone LF, and a break at the very end
// leaves an empty last line. An empty text has no lines at all.
QStringList CardLines(const QString &text);

// The lines a card shows: all of them, or as many as fit the limits above, the last one cut
// and ended with "…" when anything is left out.
QStringList ShownLines(const QStringList &lines);

// The screen lines one text line of the given width takes in a label of the given width.
int RuleLines(qreal lineWidth, qreal labelWidth);

// The date label's height for a font of the given line spacing: 17, or more where the font
// needs more.
int DateLabelHeightFor(int lineSpacing);

// n lines of lineHeight each, plus the fixed part around them: the padding, the date label of
// the given height and 2 more.
int CardHeight(int lineCount, float lineHeight, int dateLabelHeight = DateLabelHeight);

// The text label's width and height inside a card of the given size.
int TextLabelWidth(int cardWidth);
int TextLabelHeight(int cardHeight, int dateLabelHeight = DateLabelHeight);

} // namespace cardheight
