// Times of the post viewer over the whole post folder: its fill next to a plain read of the same
// files, one keystroke of its filter next to a bare search of the rows' texts, and the memory it
// holds per row. Each figure runs in turn with its floor, and prints the median and the spread.
#pragma once

#include <QDate>
#include <QString>

#include <functional>

// readFloor lists and reads every post file with plain POSIX calls.
void benchViewer(const QString &exeDir, const QString &postDir, const QDate &first, const QDate &last,
                 const std::function<void()> &readFloor);
