#include "bench_window.h"

#include "F_Main.h"
#include "PostCard.h"
#include "Timeline.h"
#include "settings.h"
#include "store.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <map>
#include <tuple>
#include <unistd.h>

Platform benchPlatform(const QString &exeDir)
{
    Platform platform = Platform::desktop();
    platform.exeDir = exeDir;
    platform.settingsDir = exeDir;
    platform.dataDir = exeDir;
    platform.showError = [](const QString &message) { std::fprintf(stderr, "error: %s\n", qPrintable(message)); };
    return platform;
}

namespace {

double msSince(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

long long residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields.at(1).toLongLong() * ::sysconf(_SC_PAGESIZE) : 0;
}

qsizetype cardCount(const TFrm_Main &window)
{
    return window.findChild<Timeline *>()->cards().size();
}

// Shows a window and waits until it is on screen and painted; returns the milliseconds from
// creation. Under a real display server this includes mapping the window.
template<typename W, typename... Args> double showMs(std::unique_ptr<W> &window, Args &&...args)
{
    QElapsedTimer timer;
    timer.start();
    window = std::make_unique<W>(std::forward<Args>(args)...);
    window->resize(280, 480);
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get()))
        std::fprintf(stderr, "the window was not exposed\n");
    QApplication::processEvents();
    return msSince(timer);
}

double resizeMs(QWidget &window, int widthChange)
{
    QElapsedTimer timer;
    timer.start();
    window.resize(window.width() + widthChange, window.height());
    QApplication::processEvents();
    return msSince(timer);
}

} // namespace

void benchMainWindow(const QString &exeDir)
{
    // The first window of a process loads the fonts and the platform; neither figure pays that.
    std::unique_ptr<QMainWindow> empty;
    showMs(empty);
    const double emptyMs = showMs(empty);
    empty.reset();
    std::unique_ptr<TFrm_Main> window;
    const double firstShowMs = showMs(window, benchPlatform(exeDir));
    std::printf("first show: empty QMainWindow %.1f ms, main window with %lld cards %.1f ms (%.1fx)\n", emptyMs,
                static_cast<long long>(cardCount(*window)), firstShowMs, firstShowMs / emptyMs);

    // Click until 5,100 cards, timing every click by the card count it reaches.
    auto *more = window->findChild<QPushButton *>(QStringLiteral("Btn_Load_00000000000000"));
    std::map<qsizetype, double> clickMs;
    std::map<qsizetype, std::pair<double, double>> resizes;
    const long long startBytes = residentBytes();
    const qsizetype startCards = cardCount(*window);
    long long bytesPerCard = 0;
    while (cardCount(*window) < 5100) {
        QElapsedTimer timer;
        timer.start();
        more->click();
        QApplication::processEvents();
        const qsizetype cards = cardCount(*window);
        if (clickMs.contains(cards)) {
            std::fprintf(stderr, "a click added no card\n");
            return;
        }
        clickMs[cards] = msSince(timer);
        if (cards >= 5000 && bytesPerCard == 0)
            bytesPerCard = (residentBytes() - startBytes) / (cards - startCards);
        if ((cards >= 1000 && resizes.empty()) || (cards >= 5000 && resizes.size() == 1))
            resizes[cards] = {resizeMs(*window, 200), resizeMs(*window, -200)};
    }
    // The median of the three clicks that end nearest each size.
    const auto clickNear = [&clickMs](qsizetype size) {
        auto it = clickMs.lower_bound(size);
        if (it != clickMs.begin())
            --it;
        std::vector<double> times;
        for (int i = 0; i < 3 && it != clickMs.end(); ++i, ++it)
            times.push_back(it->second);
        std::sort(times.begin(), times.end());
        return times.at(times.size() / 2);
    };
    const double at500 = clickNear(500);
    std::printf("one load-more click (100 cards more), median of three:\n");
    for (qsizetype size : {500, 1000, 5000})
        std::printf("  at ~%lld cards: %.1f ms (%.2fx the click at ~500)\n", static_cast<long long>(size),
                    clickNear(size), clickNear(size) / at500);
    std::printf("memory: %.1f KB per card (resident set growth from %lld to ~5,000 cards)\n", bytesPerCard / 1024.0,
                static_cast<long long>(startCards));
    for (const auto &[cards, times] : resizes)
        std::printf("resize refitting %lld cards: %.1f ms wider, %.1f ms back\n", static_cast<long long>(cards),
                    times.first, times.second);
}

void benchSearch(const QString &exeDir, const std::function<std::pair<double, long long>(int dayFolders)> &readFloor)
{
    std::unique_ptr<TFrm_Main> window;
    showMs(window, benchPlatform(exeDir));
    auto *more = window->findChild<QPushButton *>(QStringLiteral("Btn_Load_00000000000000"));
    while (window->state().DayWindow < 365)
        more->click();
    window->findChild<QAction *>(QStringLiteral("Itm_Search"))->trigger();
    auto *edit = window->findChild<QLineEdit *>(QStringLiteral("Edit_Search"));
    auto *search = window->findChild<QPushButton *>(QStringLiteral("Btn_Search"));
    const auto searchMs = [&](const QString &text) {
        edit->setText(text);
        qsizetype cards = 0;
        const double ms = bestMs([&] {
            search->click();
            QApplication::processEvents();
            cards = cardCount(*window);
        });
        return std::pair(ms, cards);
    };
    // Each run clears what the run before it showed. The matching search follows the unfiltered
    // one, so both clear and build the same cards in every run and differ by the search alone.
    const auto [unfilteredMs, unfilteredCards] = searchMs(QString());
    const auto [allMs, allCards] = searchMs(QStringLiteral("note"));
    const auto [noneMs, noneCards] = searchMs(QStringLiteral("zzz"));
    const int folders = window->state().LoadedDays;
    const auto [floorMs, files] = readFloor(folders);

    std::printf("search with the day window at %d days, best of %d runs:\n", window->state().DayWindow, Runs);
    std::printf("  floor: list and read the newest %d day folders (%lld files) with opendir/readdir/open/read: "
                "%.1f ms\n",
                folders, files, floorMs);
    std::printf("  \"zzz\", matches none: %.1f ms, %lld cards (%.2fx the floor)\n", noneMs,
                static_cast<long long>(noneCards), noneMs / floorMs);
    std::printf("  \"note\", matches all: %.1f ms, %lld cards (%.2fx the floor); the same cards unfiltered %.1f ms, "
                "%lld cards: the search adds %.1f ms (%.2fx the floor)\n",
                allMs, static_cast<long long>(allCards), allMs / floorMs, unfilteredMs,
                static_cast<long long>(unfilteredCards), allMs - unfilteredMs, (allMs - unfilteredMs) / floorMs);
}

void benchLongPost(const QString &exeDir)
{
    const QString line(1 << 20, u'x');
    const QString postDir = exeDir + QStringLiteral("/Posts");
    const QString id = QStringLiteral("20241231120000");
    const QString iniPath = exeDir + QStringLiteral("/Settings.ini");
    std::printf("one line of 1 MB without spaces:\n");
    for (const auto &[what, post, draft] : {std::tuple("a post", true, false), std::tuple("a draft", false, true),
                                            std::tuple("a post and a draft", true, true)}) {
        QDir(exeDir).removeRecursively();
        store::EnsureDayFolder(postDir, id);
        if (post)
            store::WritePost(store::PostFileOf(postDir, id), {line});
        settings::Settings values;
        if (draft)
            values.Text = QStringList({line});
        values.PostDir = postDir;
        settings::WriteSettings(iniPath, values);

        std::unique_ptr<TFrm_Main> window;
        const double ms = showMs(window, benchPlatform(exeDir));
        QElapsedTimer timer;
        timer.start();
        window->grab();
        std::printf("  %s: first show %.1f ms, a full repaint %.1f ms\n", what, ms, msSince(timer));
    }
}
