// The post tree the benchmarks read: ten posts a day, written as the program writes them.
#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>

constexpr int PostsPerDay = 10;

// Writes bytes to path with plain POSIX calls; false when that fails.
bool writeRaw(const QString &path, const QByteArray &bytes);

// Fills postDir with PostsPerDay posts for every day from first to last. Returns the number of
// posts, or -1.
int makeTree(const QString &postDir, const QDate &first, const QDate &last);
