// The rules of the post viewer: the range bounds read from the date edits, the rows of a range
// of days, and the export file made from those rows.
#pragma once

#include "tags.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace viewerrows {

// One grid row: the date text of the post and its lines joined with nothing between them, as the
// grid and the export show it, and joined with line breaks, as the memo shows it. folded is text
// as the filter compares it and tagNames the names of its tags (tags::Names), both made once when
// the row is read, never at a keystroke.
struct Row
{
    QString dateText;
    QString text;
    QString wholeText = {};
    QString folded = {};
    QStringList tagNames = {};
};

// The rows of a fill, newest day first and newest post first within a day, with the messages of
// the day folders that could not be listed and the post files that could not be read, which
// were left out.
struct RangeRows
{
    QList<Row> rows;
    QStringList skipped;
};

// yyyyMMdd from a date edit's text: characters 1-4, 6-7 and 9-10 read as one integer.
int RangeBound(const QString &dateText);
QString RowText(const QStringList &lines);
// The day folders under postDir whose day key lies in [start, end], newest first. Folders whose
// name is not a day key (a backup folder, say) are no days and are passed over.
QStringList DayFoldersInRange(const QString &postDir, int start, int end);
// Appends the rows of one day folder, newest post first; a folder that cannot be listed adds its
// message to the skipped ones instead.
void LoadDayRows(RangeRows &fill, const QString &dayFolder);
// Appends the row of one post file, or its read error when it cannot be read.
void AddRow(RangeRows &fill, const QString &postFile);
// The whole fill: lists the day folders once and reads only the post files of the range.
RangeRows ReadRange(const QString &postDir, int start, int end);

// The first and the last day folder under postDir, or none when it holds no day folder.
std::optional<std::pair<QDate, QDate>> WholeRange(const QString &postDir);
// The indexes of the rows whose text holds every word (rowfilter::Words), in their order.
QList<qsizetype> MatchingRows(const QList<Row> &rows, const QStringList &words);
// The tags of the rows, each with the number of rows that carry it, as tags::Tally orders them.
QList<tags::Count> TagCounts(const QList<Row> &rows);

// "Posts_" + first day + "_" + last day + ".txt", the days without their "/".
QString ExportName(const QString &fromText, const QString &toText);
// Date text, tab, text and CR LF for every row; the export and the clipboard both take this.
QString ExportText(const QList<Row> &rows);
// ExportText in the ANSI code page, like a post file.
QByteArray ExportBytes(const QList<Row> &rows);

} // namespace viewerrows
