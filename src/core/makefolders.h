// Making a folder with every missing folder above it, with the system's reason on failure.
#pragma once

#include <QString>

// Makes folder and the folders above it that are missing. Returns 0, or the errno of the step
// that failed (EACCES, EROFS, ENOTDIR for a file in the way ...), not that of a later step that
// only finds the folder missing.
int MakeFolders(const QString &folder);
