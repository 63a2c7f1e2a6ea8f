// A memo's text as the program stores it, and setting a memo's text without freezing on a
// very long line.
#pragma once

#include <QString>
#include <QStringList>

class QPlainTextEdit;

namespace memotext {

// A memo with a line longer than this wraps anywhere rather than at word boundaries: Qt looks
// for a word boundary by measuring the rest of the word again for every screen line, so a
// megabyte without a space on one line would take minutes.
inline constexpr int MaxWordWrappedLine = 10000;

// Every character as typed, no-break spaces included; blocks and the line separator that
// Shift+Enter types are line breaks (LF).
QString Text(const QPlainTextEdit *memo);
// The text as lines; an empty memo holds none.
QStringList Lines(const QPlainTextEdit *memo);
// Sets the text, choosing the wrapping by the rule above.
void SetText(QPlainTextEdit *memo, const QString &text);
// Makes the memo follow the rule above for whatever is typed into it.
void FollowLongLines(QPlainTextEdit *memo);

} // namespace memotext
