// Times of the main window: the first show next to an empty window, load-more clicks as the
// timeline grows, the memory a card holds, resizes, searches over a year of posts, and a window
// with a very long post.
#pragma once

#include <QElapsedTimer>
#include <QString>

#include <algorithm>
#include <functional>
#include <utility>

constexpr int Runs = 5;

// The best of Runs runs in milliseconds: the run least disturbed by the rest of the machine.
template<typename F> double bestMs(F &&f)
{
    double best = 1e300;
    for (int run = 0; run < Runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        f();
        best = std::min(best, double(timer.nsecsElapsed()) / 1e6);
    }
    return best;
}

// exeDir holds the Settings.ini that points the window at the post folder.
void benchMainWindow(const QString &exeDir);
// Widens a window's day window to a year and times searches over it. readFloor(n) gives the
// milliseconds that plain POSIX calls take to list and read the newest n day folders, and the
// number of files they read.
void benchSearch(const QString &exeDir, const std::function<std::pair<double, long long>(int dayFolders)> &readFloor);
// With 5,000 cards shown, drops 1 and 1,000 files into the newest day folder of postDir and
// times the live update next to a reload of the same window.
void benchLiveFolder(const QString &exeDir, const QString &postDir);
// Makes a folder with a post and a draft of one 1 MB line each and times the window over it.
void benchLongPost(const QString &exeDir);
