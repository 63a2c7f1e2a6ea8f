// Times of the main window over a post folder: the first show, load-more clicks and a resize.
#pragma once

#include <QString>

// exeDir holds the Settings.ini that points the window at the post folder.
void benchMainWindow(const QString &exeDir);
