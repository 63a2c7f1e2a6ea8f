// The year at a glance: the days of the 53 weeks (Monday to Sunday) that end with a given week,
// how many posts each day holds, counted from the file names alone, and the shade a count gets.
#pragma once

#include <QDate>
#include <QList>
#include <QString>

namespace heatmap {

inline constexpr int Weeks = 53;
inline constexpr int DaysPerWeek = 7;

// The Monday that starts the first of the 53 weeks whose last holds lastDay.
QDate FirstDay(const QDate &lastDay);
// The day of a cell: its weekday row (0 Monday … 6 Sunday) in its week's column.
QDate DayAt(const QDate &firstDay, int row, int column);
// The posts of each day from firstDay on, days of them: the post files each day folder lists,
// none read. A day whose folder is missing or cannot be listed counts none; the fill says why.
QList<int> CountPosts(const QString &postDir, const QDate &firstDay, int days);
// The shade of a count: 0 for none, 1 for one, 2 for two or three, 3 for four to six, 4 for more.
int Shade(int count);
// "yyyy/MM/dd: N 件"
QString TipText(const QDate &day, int count);

} // namespace heatmap
