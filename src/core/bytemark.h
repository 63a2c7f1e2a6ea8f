// Text files that name their encoding by a Unicode byte-order mark: post files and Settings.ini
// both accept UTF-8, UTF-16 LE and UTF-16 BE this way, and differ only in what a file without a
// mark is.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

namespace bytemark {

// The text after a leading EF BB BF (UTF-8), FF FE (UTF-16 LE) or FE FF (UTF-16 BE), decoded by
// that mark; a second mark belongs to the text. Nothing when the bytes begin with no mark.
std::optional<QString> DecodeMarked(const QByteArray &bytes);

// UTF-8 in which EF BB BF is the character U+FEFF wherever it stands: text after a mark, or a
// line of a file, whose start is no start of a file. Invalid bytes become U+FFFD.
QString Utf8Text(QByteArrayView bytes);

} // namespace bytemark
