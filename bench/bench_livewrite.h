// Times a shown post rewritten in place by another program: until the watcher reports it, until
// its card shows the new text, next to a reload of the same window and to plain inotify.
#pragma once

#include <QString>

// exeDir holds the Settings.ini that points the window at postDir.
void benchWriteInPlace(const QString &exeDir, const QString &postDir);
