// Text as lines, and what counts as blank: the rules every file format and window of the
// program shares.
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

namespace textlines {

// CR LF, a lone CR and a lone LF each end a line; a break at the very end adds no empty line,
// as when a text file is read line by line.
QStringList Split(const QString &text);
// The same breaks, but a break at the very end leaves an empty last line, as a label or a memo
// shows it. An empty text has no lines.
QStringList SplitKeepingLastEmpty(const QString &text);

// Blanks are every code from 0 to 32: the space and the control characters, not Unicode white
// space (U+3000 and U+00A0 are characters like any other).
inline bool IsBlank(QChar c)
{
    return c.unicode() <= 32;
}
// Empty, or blanks only.
bool IsBlank(QStringView text);
// The text without blanks at either end.
QStringView TrimmedOfBlanks(QStringView text);

// The first line that holds more than blanks, trimmed, in at most maxLength characters: a longer
// line is cut and ended with "…". Empty when every line is blank. Only that line is looked at,
// however long the text.
QString Headline(QStringView text, qsizetype maxLength);

} // namespace textlines
