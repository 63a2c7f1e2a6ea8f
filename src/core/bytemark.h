// Text files that name their encoding by a Unicode byte-order mark: post files and Settings.ini
// both accept UTF-8, UTF-16 LE and UTF-16 BE this way, and differ only in what a file without a
// mark is.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace bytemark {

// The text after a leading EF BB BF (UTF-8), FF FE (UTF-16 LE) or FE FF (UTF-16 BE), decoded by
// that mark; a second mark belongs to the text. Nothing when the bytes begin with no mark.
std::optional<QString> DecodeMarked(const QByteArray &bytes);

} // namespace bytemark
