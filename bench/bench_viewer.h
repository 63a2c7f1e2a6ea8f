// Times of the post viewer over the whole post folder: its fill next to a plain read of the same
// files, one keystroke of its filter next to a bare search of the rows' texts, and the memory it
// holds per row. Each figure runs in turn with its floor, and prints the median and the spread.
#pragma once

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>

#include <functional>

// readFloor lists and reads every post file with plain POSIX calls.
void benchViewer(const QString &exeDir, const QString &postDir, const QDate &first, const QDate &last,
                 const std::function<void()> &readFloor);

// The heat-map's counts of the 53 weeks up to last, from each folder of names (with its years),
// next to the floor (countFloor: open the day folders from first to last by name and count their
// names with plain POSIX calls), and next to the viewer's fill of the year up to last from
// postDir, which the heat-map must stay within a tenth of.
void benchHeatMap(
    const QList<QPair<QString, int>> &folders, const QString &postDir, const QDate &last,
    const std::function<long long(const QString &folder, const QDate &first, const QDate &last)> &countFloor);
