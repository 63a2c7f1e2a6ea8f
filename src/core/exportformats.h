// The viewer's export in the format the chosen file's extension names: the tab-separated text
// (.txt and anything else), Markdown (.md) or JSON (.json). Every format writes the rows given,
// in their order.
#pragma once

#include "viewerrows.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace exportformats {

enum class Format { Tsv, Markdown, Json };

// By the file name's extension, in any case: .md or .markdown, .json; any other is the TSV.
Format FormatOf(const QString &file);
// The bytes of the export in a format: the TSV as viewerrows::ExportBytes writes it.
QByteArray Bytes(Format format, const QList<viewerrows::Row> &rows);

// UTF-8 without a byte-order mark: an array of {"id", "time", "text"} objects, the text's lines
// joined by LF and nothing else changed.
QByteArray Json(const QList<viewerrows::Row> &rows);
// UTF-8 without a byte-order mark: per post a heading "## yyyy/MM/dd HH:mm:ss", a blank line and
// its lines, with a hard break (a trailing backslash) at each single line break, blank lines
// kept, and every character that would make markup of a line escaped; a blank line between posts.
QByteArray Markdown(const QList<viewerrows::Row> &rows);
// One line of a post as Markdown shows it literally.
QString MarkdownLine(const QString &line);

} // namespace exportformats
