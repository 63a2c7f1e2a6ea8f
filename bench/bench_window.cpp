/*
 * Times the main window and its timeline against floors. It covers the first show next to an empty
 * QMainWindow, load-more clicks, resident memory and resizes as the timeline grows toward 20,000
 * cards, a delete-animation frame and a height-changing save on a middle card, searches over a
 * year of day folders, live updates from files dropped into the post folder, and a window over a 1
 * MB line. Windows come from showMs, which builds, sizes, shows and waits until each window is on
 * screen. Children are then found by object name and driven by clicks, with processEvents draining
 * the work each click sets off. alternately interleaves each figure with its floor run by run and
 * reduces both to a Spread.
 */
#include "bench_window.h"

#include "cardactions.h"
#include "F_Main.h"
#include "postcard.h"
#include "timeline.h"
#include "memotext.h"
#include "postwatcher.h"
#include "settings.h"
#include "store.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPropertyAnimation>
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
    // /proc/self/statm gives sizes in pages with the resident set second, so field 1 times the
    // page size is the resident bytes; 0 when the file can't be read.
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields.at(1).toLongLong() * ::sysconf(_SC_PAGESIZE) : 0;
}

qsizetype cardCount(const TFrm_Main &window)
{
    // Needs the window to have a Timeline child, since findChild gives null otherwise.
    return window.findChild<Timeline *>()->cards().size();
}

// Shows a window and waits until it is on screen and painted; returns the milliseconds from
// creation. Under a real display server this includes mapping the window.
template<typename W, typename... Args> double showMs(std::unique_ptr<W> &window, Args &&...args)
{
    QElapsedTimer timer;
    timer.start();
    // Construction falls inside the timing, so the figure covers building the window as well as
    // showing it.
    window = std::make_unique<W>(std::forward<Args>(args)...);
    // Every window compared gets the same size, so each lays out the same area.
    window->resize(280, 480);
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get()))
        std::fprintf(stderr, "the window was not exposed\n");
    // Drains what follows the exposure, such as pending paints, before the clock stops.
    QApplication::processEvents();
    return msSince(timer);
}

double timedMs(const std::function<void()> &f)
{
    QElapsedTimer timer;
    timer.start();
    f();
    return msSince(timer);
}

// The figure includes whatever relayout the resize sets off; calling it with +200 and then -200
// puts the width back.
double resizeMs(QWidget &window, int widthChange)
{
    QElapsedTimer timer;
    timer.start();
    window.resize(window.width() + widthChange, window.height());
    QApplication::processEvents();
    return msSince(timer);
}

// The least a height change can cost: a bare window the size of the timeline's viewport holding
// only the cards the viewport shows, stacked by hand; a step changes the middle card's height,
// moves the cards below it and repaints.
class FloorFrame
{
public:
    FloorFrame(const Timeline &timeline)
    {
        // seen is the viewport's rectangle in the timeline widget's coordinates; a widget at y =
        // -1200 with a 400-high viewport gives rows 1200 to 1599.
        m_window.resize(timeline.viewport()->size());
        const QRect seen(QPoint(0, -timeline.widget()->y()), timeline.viewport()->size());
        for (const PostCard *shown : timeline.cards()) {
            if (!shown->geometry().intersects(seen))
                continue;
            // Copies only the cards that are visible, parented to m_window so they go with it, and
            // shifts them by the scroll offset into the window's coordinates.
            auto *card = new PostCard(shown->postId(), shown->text(), shown->dateLabel()->text(), &m_window);
            card->fitToWidth(timeline.cardWidth());
            card->move(shown->x(), shown->y() - seen.y());
            m_cards.append(card);
        }
        m_window.show();
        if (!QTest::qWaitForWindowExposed(&m_window))
            std::fprintf(stderr, "the floor window was not exposed\n");
        // The middle card's height when built, which each step scales from.
        m_height = m_cards.isEmpty() ? 0 : m_cards.at(m_cards.size() / 2)->height();
    }

    // One frame: a height step and the repaint it causes.
    double stepMs()
    {
        return timedMs([this] {
            m_step = !m_step;
            const qsizetype middle = m_cards.size() / 2;
            // With no cards, middle is 0 and equals the size, so the step does nothing but is
            // still timed.
            if (middle >= m_cards.size())
                return;
            // Steps alternate between 70% and 60% of that height, so every frame changes it; 200
            // gives 140, then 120.
            m_cards.at(middle)->setFixedHeight(m_step ? m_height * 7 / 10 : m_height * 6 / 10);
            // Restacks the cards below by hand from the middle card's new bottom, as a layout
            // would.
            int y = m_cards.at(middle)->geometry().bottom() + 5;
            for (qsizetype i = middle + 1; i < m_cards.size(); ++i) {
                m_cards.at(i)->move(m_cards.at(i)->x(), y);
                y += m_cards.at(i)->height() + 4;
            }
            // repaint paints at once, so the time includes the paint itself, not only a request
            // for it.
            m_window.repaint();
        });
    }

private:
    QWidget m_window;
    QList<PostCard *> m_cards;
    int m_height = 0;
    bool m_step = false;
};

// The card nearest the middle of what the timeline shows, once scrolled to its middle.
PostCard *scrollToMiddle(Timeline &timeline)
{
    QScrollBar *bar = timeline.verticalScrollBar();
    // Half the scroll range; processEvents applies the scroll before positions are read.
    bar->setValue(bar->maximum() / 2);
    QApplication::processEvents();
    // The viewport's vertical centre in widget coordinates; the first card in cards() order whose
    // bottom reaches it is returned, and null when none does.
    const int middle = -timeline.widget()->y() + timeline.viewport()->height() / 2;
    for (PostCard *card : timeline.cards()) {
        if (card->geometry().bottom() >= middle)
            return card;
    }
    return nullptr;
}

// The card count when measured, and for each figure a pair of the figure's spread and then its
// floor's.
struct HeightFigures
{
    qsizetype cards = 0;
    std::pair<Spread, Spread> deleteFrame;
    std::pair<Spread, Spread> save;
};

constexpr int FrameRuns = 21;
constexpr int SaveRuns = 12;

// A frame of the delete animation and a save that changes a card's height, on a card in the
// middle of the view with the timeline scrolled to its middle, each next to its floor.
HeightFigures heightFigures(TFrm_Main &window, const QString &postDir)
{
    auto *timeline = window.findChild<Timeline *>();
    CardActions *actions = timeline->actions();
    PostCard *card = scrollToMiddle(*timeline);
    HeightFigures figures;
    figures.cards = timeline->cards().size();
    // With no card to act on, only the count is filled in and both spreads stay default.
    if (!card)
        return figures;
    // Built after the scroll, so it copies the cards the viewport shows at the middle.
    FloorFrame floor(*timeline);

    // The delete animation held still and stepped by hand, one frame each time.
    auto *shrink = window.findChild<QPropertyAnimation *>(QStringLiteral("Anm_Delete"));
    // Starts the delete on the card and pauses it at once, so only setCurrentTime moves the
    // animation.
    actions->showOn(card);
    actions->shrink(card);
    shrink->pause();
    bool step = false;
    figures.deleteFrame = alternately(
        FrameRuns,
        [&] {
            return timedMs([&] {
                step = !step;
                // Two points of the animation, 60 and 80 ms, so each frame changes the card; the
                // viewport is repainted inside the timing.
                shrink->setCurrentTime(step ? 60 : 80);
                QApplication::processEvents();
                timeline->viewport()->repaint();
            });
        },
        [&] { return floor.stepMs(); });
    // The paused delete is stopped and the card is refitted before the saves use it.
    shrink->stop();
    actions->takeShrunk();
    timeline->fitCard(card);
    QApplication::processEvents();

    // Saves alternate between the post's own two lines and one line; the last puts its two
    // lines back.
    const QStringList texts = {QStringLiteral("a short note"), QStringLiteral("a short note\nwith a second line")};
    const QString postFile = store::PostFileOf(postDir, card->postId());
    int save = 0;
    figures.save = alternately(
        SaveRuns,
        [&] {
            // Opening the editor and setting its text happen outside the timing; only the second
            // click, which saves, and the repaint are timed.
            actions->showOn(card);
            actions->editButton()->click();
            memotext::SetText(actions->editMemo(), texts.at(save++ % 2));
            return timedMs([&] {
                actions->editButton()->click();
                QApplication::processEvents();
                timeline->viewport()->repaint();
            });
        },
        [&] {
            return timedMs([&] {
                // The floor writes the post file directly with the other of the two texts and then
                // takes one height step.
                store::WritePost(postFile, texts.at(save % 2).split(u'\n'));
                floor.stepMs();
            });
        });
    return figures;
}

} // namespace

// Figure times come first in the pair and floor times second, the reverse of paired in the viewer
// benchmarks.
std::pair<Spread, Spread> alternately(int runs, const std::function<double()> &figureMs,
                                      const std::function<double()> &floorMs)
{
    std::vector<double> figures;
    std::vector<double> floors;
    for (int run = 0; run < runs; ++run) {
        figures.push_back(figureMs());
        floors.push_back(floorMs());
    }
    return {spreadOf(figures), spreadOf(floors)};
}

void benchFirstShow(const QString &exeDir)
{
    // Without a display nothing is shown, so the figure would mean nothing.
    if (QGuiApplication::platformName() == QLatin1String("offscreen") ||
        QGuiApplication::platformName() == QLatin1String("minimal")) {
        std::printf("first show: skipped without a display (run under xvfb-run with QT_QPA_PLATFORM=xcb)\n");
        return;
    }
    // The first window of a process loads the fonts and the platform; neither figure pays that.
    {
        std::unique_ptr<QMainWindow> warm;
        // This window is destroyed when the block ends, having paid the costs of the process's
        // first show.
        showMs(warm);
    }
    qsizetype cards = 0;
    constexpr int ShowRuns = 7;
    // main is the figure side and empty the floor side.
    const auto [main, empty] = alternately(
        ShowRuns,
        [&] {
            std::unique_ptr<TFrm_Main> window;
            const double ms = showMs(window, benchPlatform(exeDir));
            // The count from the last run is the one printed.
            cards = cardCount(*window);
            return ms;
        },
        [] {
            std::unique_ptr<QMainWindow> window;
            return showMs(window);
        });
    std::printf("first show, median (min-max) of %d: main window with %lld cards %s, empty QMainWindow %s "
                "(%.2fx)\n",
                ShowRuns, static_cast<long long>(cards), qPrintable(spreadText(main)), qPrintable(spreadText(empty)),
                main.median / empty.median);
}

void benchMainWindow(const QString &exeDir, const QString &postDir)
{
    std::unique_ptr<TFrm_Main> window;
    // The first height figures are taken at the count the window starts with.
    showMs(window, benchPlatform(exeDir));
    std::vector<HeightFigures> heights{heightFigures(*window, postDir)};

    // Click until 20,000 cards, timing every click by the card count it reaches.
    auto *more = window->findChild<QPushButton *>(QStringLiteral("Btn_Load_00000000000000"));
    std::map<qsizetype, double> clickMs;
    std::map<qsizetype, std::pair<double, double>> resizes;
    // The baselines that the memory-per-card figure is measured from.
    const long long startBytes = residentBytes();
    const qsizetype startCards = cardCount(*window);
    long long bytesPerCard = 0;
    while (cardCount(*window) < 20000) {
        QElapsedTimer timer;
        timer.start();
        more->click();
        QApplication::processEvents();
        const qsizetype cards = cardCount(*window);
        // A click that reaches a count already seen added nothing, and the loop could never reach
        // 20,000, so it stops.
        if (clickMs.contains(cards)) {
            std::fprintf(stderr, "a click added no card\n");
            return;
        }
        clickMs[cards] = msSince(timer);
        // Taken once, on the first click at 5,000 or more; starting at 100 cards and growing
        // 49,000,000 bytes by 5,000 gives 10,000 bytes a card.
        if (cards >= 5000 && bytesPerCard == 0)
            bytesPerCard = (residentBytes() - startBytes) / (cards - startCards);
        // Resizes are timed once on the first click reaching 1,000 and once on the first reaching
        // 5,000.
        if ((cards >= 1000 && resizes.empty()) || (cards >= 5000 && resizes.size() == 1))
            resizes[cards] = {resizeMs(*window, 200), resizeMs(*window, -200)};
        // 20,000 only holds on the last click, since the loop then ends, so heights holds at most
        // three entries.
        if ((cards >= 5000 && heights.size() == 1) || cards >= 20000)
            heights.push_back(heightFigures(*window, postDir));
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
    for (qsizetype size : {500, 1000, 5000, 20000})
        std::printf("  at ~%lld cards: %.1f ms (%.2fx the click at ~500)\n", static_cast<long long>(size),
                    clickNear(size), clickNear(size) / at500);
    std::printf("memory: %.1f KB per card (resident set growth from %lld to ~5,000 cards)\n", bytesPerCard / 1024.0,
                static_cast<long long>(startCards));
    for (const auto &[cards, times] : resizes)
        std::printf("resize refitting %lld cards: %.1f ms wider, %.1f ms back\n", static_cast<long long>(cards),
                    times.first, times.second);

    std::printf("a card's height changing in the middle of the view, scrolled to the middle of the timeline, median "
                "(min-max); the floor is a bare window with only the cards the view shows, one height step and a "
                "repaint (the save's floor also writes the post):\n");
    for (const HeightFigures &figures : heights) {
        std::printf("  %6lld cards: delete frame %s (floor %s, %.2fx); save %s (floor %s, %.2fx)\n",
                    static_cast<long long>(figures.cards), qPrintable(spreadText(figures.deleteFrame.first)),
                    qPrintable(spreadText(figures.deleteFrame.second)),
                    figures.deleteFrame.first.median / figures.deleteFrame.second.median,
                    qPrintable(spreadText(figures.save.first)), qPrintable(spreadText(figures.save.second)),
                    figures.save.first.median / figures.save.second.median);
    }
    const HeightFigures &small = heights.front();
    const HeightFigures &large = heights.back();
    std::printf("  %lld cards against %lld: delete frame %.2fx, save %.2fx\n", static_cast<long long>(large.cards),
                static_cast<long long>(small.cards), large.deleteFrame.first.median / small.deleteFrame.first.median,
                large.save.first.median / small.save.first.median);
}

// Widens the day window to a year by clicking load-more, opens the search, and times two searches
// next to readFloor over as many day folders as the window loaded.
void benchSearch(const QString &exeDir, const std::function<long long(int dayFolders)> &readFloor)
{
    std::unique_ptr<TFrm_Main> window;
    showMs(window, benchPlatform(exeDir));
    auto *more = window->findChild<QPushButton *>(QStringLiteral("Btn_Load_00000000000000"));
    // Each click widens the state's DayWindow until it covers 365 days.
    while (window->state().DayWindow < 365)
        more->click();
    window->findChild<QAction *>(QStringLiteral("Itm_Search"))->trigger();
    auto *edit = window->findChild<QLineEdit *>(QStringLiteral("Edit_Search"));
    auto *search = window->findChild<QPushButton *>(QStringLiteral("Btn_Search"));
    // The floor reads this many day folders, the count the window holds after widening.
    const int folders = window->state().LoadedDays;
    long long files = 0;
    std::printf("search with the day window at %d days, median (min-max) of %d, each next to its floor: list and "
                "read the newest %d day folders with opendir/readdir/open/read:\n",
                window->state().DayWindow, Runs, folders);
    for (const QString &text : {QStringLiteral("zzz"), QStringLiteral("note")}) {
        edit->setText(text);
        qsizetype cards = 0;
        // Each run clears what the run before it showed.
        const auto [searchMs, floorMs] = alternately(
            Runs,
            [&] {
                return timedMs([&] {
                    search->click();
                    QApplication::processEvents();
                    cards = cardCount(*window);
                });
            },
            [&] { return timedMs([&] { files = readFloor(folders); }); });
        std::printf("  \"%s\": %s, %lld cards; floor %s, %lld files (%.2fx)\n", qPrintable(text),
                    qPrintable(spreadText(searchMs)), static_cast<long long>(cards), qPrintable(spreadText(floorMs)),
                    files, searchMs.median / floorMs.median);
    }
}

namespace {

// Takes the values by copy, so sorting leaves the caller's vector as it was; gives the upper
// middle for even sizes and needs at least one value.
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
    // Posts are a second apart from noon; n = 3 gives 12:00:00, 12:00:01 and 12:00:02 of that day,
    // so each gets its own time.
    const QDateTime noon(QDate::fromString(day, QStringLiteral("yyyyMMdd")), QTime(12, 0));
    for (int i = 0; i < n; ++i) {
        const QString path = store::PostFileOf(postDir, store::MakePostId(noon.addSecs(i)));
        const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // A failed open or short write is reported, but the path is still returned, so the caller
        // still removes it.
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
    // Uses the last of the listed day folders, and the bytes of its first post become the content
    // of every dropped file.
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
            // The update time covers draining the pending notifications and applyNow's changes to
            // the timeline.
            QElapsedTimer timer;
            timer.start();
            QApplication::processEvents();
            watcher->applyNow();
            QApplication::processEvents();
            updates.push_back(msSince(timer));
            // Each dropped file should add one card; a mismatch is reported and the run goes on.
            if (cardCount(*window) != shown + n)
                std::fprintf(stderr, "the update showed %lld cards\n", static_cast<long long>(cardCount(*window)));
            timer.restart();
            // The reload runs with the dropped files still in place, so it reads the same folder
            // the update did.
            reloadButton->click();
            QApplication::processEvents();
            reloads.push_back(msSince(timer));
            // Removing the files and applying the change brings the window back to shown before
            // the next run, untimed.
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
    // Waits at most five seconds for the count to change, draining events with waits of up to 5 ms
    // each.
    while (cardCount(*window) == shown && timer.elapsed() < 5000)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    std::printf(
        "  1 file through the folder's notification: shown after %.1f ms (changes are collected for about %d ms)\n",
        msSince(timer), PostWatcher::CollectMs);
}

void benchLongPost(const QString &exeDir)
{
    // 1 << 20 is 1,048,576 UTF-16 units of 'x'.
    const QString line(1 << 20, u'x');
    const QString postDir = exeDir + QStringLiteral("/Posts");
    const QString id = QStringLiteral("20241231120000");
    const QString iniPath = exeDir + QStringLiteral("/Settings.ini");
    std::printf("one line of 1 MB without spaces:\n");
    for (const auto &[what, post, draft] : {std::tuple("a post", true, false), std::tuple("a draft", false, true),
                                            std::tuple("a post and a draft", true, true)}) {
        // Clears exeDir before each case so nothing from the case before carries over; the post
        // folder and Settings.ini are made again inside it.
        QDir(exeDir).removeRecursively();
        store::EnsureDayFolder(postDir, id);
        if (post)
            store::WritePost(store::PostFileOf(postDir, id), {line});
        settings::Settings values;
        // The draft is stored as the settings' Text, written with the post folder into
        // Settings.ini.
        if (draft)
            values.Text = QStringList({line});
        values.PostDir = postDir;
        settings::WriteSettings(iniPath, values);

        std::unique_ptr<TFrm_Main> window;
        const double ms = showMs(window, benchPlatform(exeDir));
        QElapsedTimer timer;
        timer.start();
        // grab renders the whole window into an image, so the time is one full paint.
        window->grab();
        std::printf("  %s: first show %.1f ms, a full repaint %.1f ms\n", what, ms, msSince(timer));
    }
}
