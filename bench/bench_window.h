// Times of the main window: the first show next to an empty window, load-more clicks as the
// timeline grows, the memory a card holds, resizes, and a window with a very long post.
#pragma once

#include <QString>

// exeDir holds the Settings.ini that points the window at the post folder.
void benchMainWindow(const QString &exeDir);
// Makes a folder with a post and a draft of one 1 MB line each and times the window over it.
void benchLongPost(const QString &exeDir);
