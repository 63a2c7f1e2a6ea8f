// Giving a file a new name without replacing whatever has that name already.
#pragma once

#include <QByteArray>

// Renames from to to unless the name to is taken. A file system that cannot rename without
// replacing (NFS among others) gets a hard link and the old name's removal instead, whose
// creation fails on a taken name just the same. Returns 0, EEXIST when the name is taken, or
// the errno of the failing call; on failure from keeps its name.
int RenameWithoutReplacing(const QByteArray &from, const QByteArray &to);
