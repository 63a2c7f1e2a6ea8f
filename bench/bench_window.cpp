#include "bench_window.h"

#include "F_Main.h"
#include "PostCard.h"
#include "Timeline.h"
#include "postwatcher.h"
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
#include <QToolButton>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <map>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace {

Platform benchPlatform(const QString &exeDir)
{
    Platform platform = Platform::desktop();
    platform.exeDir = exeDir;
    platform.settingsDir = exeDir;
    platform.dataDir = exeDir;
    platform.showError = [](const QString &message) { std::fprintf(stderr, "error: %s\n", qPrintable(message)); };
    return platform;
}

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

namespace {

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

// Writes n posts into the day folder of day (yyyyMMdd) from noon on, each with the bytes of a post
// the program wrote, with plain POSIX calls as a sync engine would. Returns the paths.
QStringList dropPosts(const QString &postDir, const QString &day, int n, const QByteArray &bytes)
{
    QStringList paths;
    const QDateTime noon(QDate::fromString(day, QStringLiteral("yyyyMMdd")), QTime(12, 0));
    for (int i = 0; i < n; ++i) {
        const QString path = store::PostFileOf(postDir, store::MakePostId(noon.addSecs(i)));
        const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0 || ::write(fd, bytes.constData(), size_t(bytes.size())) != bytes.size())
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        if (fd >= 0)
            ::close(fd);
        paths.append(path);
    }
    return paths;
}

} // namespace

void benchLiveFolder(const QString &exeDir, const QString &postDir)
{
    std::unique_ptr<TFrm_Main> window;
    showMs(window, benchPlatform(exeDir));
    auto *more = window->findChild<QPushButton *>(QStringLiteral("Btn_Load_00000000000000"));
    while (cardCount(*window) < 5000)
        more->click();
    QApplication::processEvents();
    auto *watcher = window->findChild<PostWatcher *>(QStringLiteral("PostWatcher"));
    auto *reloadButton = window->findChild<QToolButton *>(QStringLiteral("Btn_Search_Close"));
    const QString day = store::FileNameOf(store::ListDayFolders(postDir).constLast());
    const QStringList dayPosts = store::ListPostFiles(postDir + u'/' + day);
    QFile written(dayPosts.constFirst());
    if (!written.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = written.readAll();
    const qsizetype shown = cardCount(*window);

    std::printf("live post folder, %lld cards shown, files dropped into the newest day folder (median of %d):\n",
                static_cast<long long>(shown), Runs);
    for (int n : {1, 1000}) {
        std::vector<double> updates;
        std::vector<double> reloads;
        for (int run = 0; run < Runs; ++run) {
            // The moment of collecting is left out: the watcher is asked as soon as the folder's
            // notification has come in.
            const QStringList paths = dropPosts(postDir, day, n, bytes);
            QElapsedTimer timer;
            timer.start();
            QApplication::processEvents();
            watcher->applyNow();
            QApplication::processEvents();
            updates.push_back(msSince(timer));
            if (cardCount(*window) != shown + n)
                std::fprintf(stderr, "the update showed %lld cards\n", static_cast<long long>(cardCount(*window)));
            timer.restart();
            reloadButton->click();
            QApplication::processEvents();
            reloads.push_back(msSince(timer));
            for (const QString &path : paths)
                QFile::remove(path);
            QApplication::processEvents();
            watcher->applyNow();
            QApplication::processEvents();
            if (cardCount(*window) != shown)
                std::fprintf(stderr, "the removal left %lld cards\n", static_cast<long long>(cardCount(*window)));
        }
        const double update = median(updates);
        const double reload = median(reloads);
        std::printf("  %4d files: update %.1f ms, reload %.1f ms (the update is %.1f%% of the reload)\n", n, update,
                    reload, 100 * update / reload);
    }
    // Once through the system's notification and the moment of collecting.
    dropPosts(postDir, day, 1, bytes);
    QElapsedTimer timer;
    timer.start();
    while (cardCount(*window) == shown && timer.elapsed() < 5000)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    std::printf("  1 file through the folder's notification: shown after %.1f ms (%d ms of it collecting)\n",
                msSince(timer), PostWatcher::CollectMs);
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
