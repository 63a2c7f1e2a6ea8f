// Times the store's heavy paths over ten years of posts, ten a day: the timeline's first load
// (what start-up reads on a big archive), and a full-range fill of the post viewer next to the
// bare cost of reading the same files, so a slow fill shows as a gap between the two figures.
#include "bench_window.h"
#include "daywindow.h"
#include "store.h"
#include "viewerrows.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTime>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int Years = 10;
constexpr int PostsPerDay = 10;
constexpr int Runs = 5;

// Returns the number of posts written, or -1 when the tree cannot be made.
int makeTree(const QString &postDir, const QDate &first, const QDate &last)
{
    const QByteArray text = QByteArrayLiteral("a short note\r\nwith a second line");
    int posts = 0;
    for (QDate day = first; day <= last; day = day.addDays(1)) {
        const QString dayKey = day.toString(QStringLiteral("yyyyMMdd"));
        const QString dayFolder = postDir + u'/' + dayKey;
        if (!QDir().mkpath(dayFolder))
            return -1;
        for (int i = 0; i < PostsPerDay; ++i) {
            const QString time = QTime(9, 0).addSecs(i * 600).toString(QStringLiteral("HHmmss"));
            QFile file(dayFolder + u'/' + dayKey + time + QStringLiteral(".txt"));
            if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
                return -1;
            ++posts;
        }
    }
    return posts;
}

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

} // namespace

int main(int argc, char *argv[])
{
    // The window figures need no screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    store::SetAnsiCodePage("UTF-8");
    QTemporaryDir dir;
    if (!dir.isValid()) {
        std::fprintf(stderr, "cannot make a temporary folder\n");
        return 1;
    }
    const QString postDir = dir.path() + QStringLiteral("/Posts");
    const QDate last(2024, 12, 31);
    const QDate first = last.addYears(-Years).addDays(1);
    const int posts = makeTree(postDir, first, last);
    if (posts < 0) {
        std::fprintf(stderr, "cannot make the post tree\n");
        return 1;
    }
    const int start = first.toString(QStringLiteral("yyyyMMdd")).toInt();
    const int end = last.toString(QStringLiteral("yyyyMMdd")).toInt();

    // The timeline's first load without its widgets: list the day folders, walk the newest
    // ForDays + 1 of them, read every post of those days once.
    qsizetype timelinePosts = 0;
    const double timelineMs = bestMs([&] {
        timelinePosts = 0;
        const QStringList folders = store::ListDayFolders(postDir);
        for (int index : daywindow::LoadSteps(int(folders.size()), 10, 0, false)) {
            if (index < 0)
                break;
            for (const QString &postFile : store::ListPostFiles(folders.at(index))) {
                store::ReadPostText(postFile);
                ++timelinePosts;
            }
        }
    });

    qsizetype rows = 0;
    const double fillMs = bestMs([&] { rows = viewerrows::ReadRange(postDir, start, end).rows.size(); });

    // The floor: list every folder and read every file once, nothing else.
    qsizetype files = 0;
    const double readMs = bestMs([&] {
        files = 0;
        for (const QString &dayFolder : store::ListDayFolders(postDir)) {
            for (const QString &postFile : store::ListPostFiles(dayFolder)) {
                store::ReadPostLines(postFile);
                ++files;
            }
        }
    });

    std::printf("timeline first load (ForDays 10) in %d day folders: %lld posts read, %.1f ms\n",
                int(store::ListDayFolders(postDir).size()), static_cast<long long>(timelinePosts), timelineMs);
    std::printf("viewer fill, %d years x %d posts a day (%d posts, %lld rows): %.1f ms\n", Years, PostsPerDay, posts,
                static_cast<long long>(rows), fillMs);
    std::printf("listing and reading the same %lld post files alone: %.1f ms\n", static_cast<long long>(files), readMs);
    std::printf("best of %d runs each\n", Runs);

    QFile ini(dir.path() + QStringLiteral("/Settings.ini"));
    if (!ini.open(QIODevice::WriteOnly) || ini.write("[Content]\r\nPostDir=" + postDir.toUtf8() + "\r\n") < 0) {
        std::fprintf(stderr, "cannot write Settings.ini\n");
        return 1;
    }
    ini.close();
    benchMainWindow(dir.path());
    return 0;
}
