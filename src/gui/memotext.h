// A memo's text as the program stores it, and setting a memo's text without freezing on a
// very long line.
#pragma once

#include <QString>
#include <QStringList>

class QPlainTextEdit;

namespace memotext {

// Lines longer than this are shown unwrapped: Qt wraps a line without spaces by measuring the
// rest of it again for every screen line, so a megabyte on one line would take minutes.
inline constexpr int MaxWrappedLine = 10000;

// Every character as typed, no-break spaces included; blocks and the line separator that
// Shift+Enter types are line breaks (LF).
QString Text(const QPlainTextEdit *memo);
// The text as lines; an empty memo holds none.
QStringList Lines(const QPlainTextEdit *memo);
// Sets the text, unwrapped when a line is longer than MaxWrappedLine, and keeps the memo so
// while text is typed or pasted into it.
void SetText(QPlainTextEdit *memo, const QString &text);
// Makes the memo follow the rule above for whatever is typed into it.
void KeepLongLinesUnwrapped(QPlainTextEdit *memo);

} // namespace memotext
