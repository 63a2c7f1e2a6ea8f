#include "bench_livewrite.h"

#include "F_Main.h"
#include "bench_window.h"
#include "postcard.h"
#include "postwatcher.h"
#include "store.h"
#include "timeline.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>
#include <vector>

namespace {

void rewrite(const QString &path, const QByteArray &bytes)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_TRUNC);
    if (fd < 0 || ::write(fd, bytes.constData(), size_t(bytes.size())) != bytes.size())
        std::fprintf(stderr, "cannot rewrite %s\n", qPrintable(path));
    if (fd >= 0)
        ::close(fd);
}

// The bytes of the run's rewrite: a new size every time, so that even a coarse file clock
// leaves a new stamp.
QByteArray textOf(int run)
{
    return "rewritten " + QByteArray(run % 40 + 1, 'x');
}

// The floor: the same rewrite seen through a bare inotify watch on the day folder, and the file
// read back. Returns the milliseconds from the write to the bytes in hand.
double posixFloorMs(const QString &file, int run)
{
    const int fd = ::inotify_init1(IN_CLOEXEC);
    const QByteArray folder = QFile::encodeName(file.left(file.lastIndexOf(u'/')));
    ::inotify_add_watch(fd, folder.constData(), IN_CLOSE_WRITE | IN_MODIFY);
    QElapsedTimer timer;
    timer.start();
    rewrite(file, textOf(run));
    pollfd ready{fd, POLLIN, 0};
    ::poll(&ready, 1, 1000);
    char events[4096];
    [[maybe_unused]] const ssize_t got = ::read(fd, events, sizeof events);
    char bytes[4096];
    const int post = ::open(QFile::encodeName(file).constData(), O_RDONLY);
    [[maybe_unused]] const ssize_t read = ::read(post, bytes, sizeof bytes);
    ::close(post);
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    ::close(fd);
    return ms;
}

} // namespace

void benchWriteInPlace(const QString &exeDir, const QString &postDir)
{
    std::unique_ptr<TFrm_Main> window = std::make_unique<TFrm_Main>(benchPlatform(exeDir));
    window->resize(280, 480);
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get()))
        std::fprintf(stderr, "the window was not exposed\n");
    auto *timeline = window->findChild<Timeline *>();
    auto *more = window->findChild<QPushButton *>(QStringLiteral("Btn_Load_00000000000000"));
    auto *reloadButton = window->findChild<QToolButton *>(QStringLiteral("Btn_Search_Close"));
    auto *watcher = window->findChild<PostWatcher *>(QStringLiteral("PostWatcher"));
    const QString day = store::ListDayFolders(postDir).constLast();
    const QString file = store::ListPostFiles(day).constFirst();
    const QString id = store::PostIdOfFile(file);
    if (!timeline->card(id)) {
        std::fprintf(stderr, "the card of %s is not shown\n", qPrintable(file));
        return;
    }
    const auto shows = [timeline, &id](int run) {
        const PostCard *card = timeline->card(id);
        return card && card->text() == QString::fromLatin1(textOf(run));
    };

    std::printf("a shown post rewritten in place by another program (median of %d):\n", Runs);
    int run = 0;
    for (int cards : {1000, 5000}) {
        while (timeline->cards().size() < cards)
            more->click();
        QApplication::processEvents();
        std::vector<double> reported, shown, checked, reloads, floors;
        for (int i = 0; i < Runs; ++i) {
            // Through the event loop, as it happens: the report comes after the moment of
            // collecting, and the card shows the text in the same turn.
            ++run;
            bool seen = false;
            QElapsedTimer timer;
            const QMetaObject::Connection report = QObject::connect(watcher, &PostWatcher::changed, watcher, [&] {
                if (!seen)
                    reported.push_back(double(timer.nsecsElapsed()) / 1e6);
                seen = true;
            });
            timer.start();
            rewrite(file, textOf(run));
            while (!shows(run) && timer.elapsed() < 5000)
                QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
            shown.push_back(double(timer.nsecsElapsed()) / 1e6);
            QObject::disconnect(report);
            if (!seen)
                reported.push_back(-1);

            // Asked at once, as before an edit: the work alone, without the moment of collecting.
            ++run;
            timer.restart();
            rewrite(file, textOf(run));
            watcher->checkNow();
            checked.push_back(double(timer.nsecsElapsed()) / 1e6);
            if (!shows(run))
                std::fprintf(stderr, "checkNow() did not bring the card up to date\n");

            timer.restart();
            reloadButton->click();
            QApplication::processEvents();
            reloads.push_back(double(timer.nsecsElapsed()) / 1e6);
            // The reload shows the day window again; the cards come back for the next run.
            while (timeline->cards().size() < cards)
                more->click();
            QApplication::processEvents();
            floors.push_back(posixFloorMs(file, ++run));
            watcher->checkNow();
        }
        const double check = spreadOf(checked).median;
        const double reload = spreadOf(reloads).median;
        std::printf("  %lld cards: reported after %.1f ms, card shows it after %.1f ms (collecting %d ms); "
                    "checkNow() %.2f ms; reload %.1f ms (checkNow() is %.2f%% of it); "
                    "plain inotify and read floor %.3f ms\n",
                    static_cast<long long>(timeline->cards().size()), spreadOf(reported).median, spreadOf(shown).median,
                    PostWatcher::CollectMs, check, reload, 100 * check / reload, spreadOf(floors).median);
    }
}
