// Times of the main window: the first show next to an empty window, load-more clicks as the
// timeline grows, the memory a card holds, resizes, a delete frame and a save that changes a
// card's height as the timeline grows, searches over a year of posts, and a window with a very
// long post.
#pragma once

#include "bench_stats.h"
#include "platform.h"

#include <QElapsedTimer>
#include <QString>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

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

// The desktop platform with its folders at exeDir and errors printed.
Platform benchPlatform(const QString &exeDir);

// Runs a figure and its floor one after the other, runs times each, so that whatever else the
// machine does weighs on both alike.
std::pair<Spread, Spread> alternately(int runs, const std::function<double()> &figureMs,
                                      const std::function<double()> &floorMs);

// exeDir holds the Settings.ini that points the window at the post folder. The first show is
// timed only under a display.
void benchFirstShow(const QString &exeDir);
void benchMainWindow(const QString &exeDir, const QString &postDir);
// Widens a window's day window to a year and times searches over it. readFloor(n) lists and reads
// the newest n day folders with plain POSIX calls and gives the number of files it read.
void benchSearch(const QString &exeDir, const std::function<long long(int dayFolders)> &readFloor);
// With 5,000 cards shown, drops 1 and 1,000 files into the newest day folder of postDir and
// times the live update next to a reload of the same window.
void benchLiveFolder(const QString &exeDir, const QString &postDir);
// Makes a folder with a post and a draft of one 1 MB line each and times the window over it.
void benchLongPost(const QString &exeDir);
