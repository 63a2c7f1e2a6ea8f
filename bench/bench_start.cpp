// Times a start of the program as a user sees it: from spawning the process to the first paint
// that shows its cards, watched from outside through the X server's Damage extension, each start
// paired with one of a minimal Qt program that shows an empty QMainWindow, started the same way.
// Run it under an X server (xvfb-run -a); it starts matchbox-window-manager when that is
// installed, and a session bus of its own when dbus-daemon is. --trees FOLDER keeps the post
// trees there for the next run; --program PATH times another build of the program.
#include "bench_stats.h"
#include "bench_tree.h"
#include "store.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <poll.h>
#include <spawn.h>
#include <string_view>
#include <sys/wait.h>
#include <vector>

extern char **environ;

namespace {

using Clock = std::chrono::steady_clock;

// Where both windows stand when no window manager moves them, and the band of the screen that is
// watched: low in the window, where the program shows cards and the empty window its background.
// A window manager that gives the window the whole screen still covers it.
constexpr int WindowWidth = 400;
constexpr int WindowHeight = 700;
constexpr xcb_rectangle_t Probe{0, 450, 400, 200};
// A start has settled when the band has not been painted for this long.
constexpr int SettleMs = 800;
constexpr int TimeoutMs = 20000;
constexpr int DefaultRounds = 9;
// The day window at start: the newest ten day folders and one more.
constexpr int CardsAtStart = 11 * PostsPerDay;

double msBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

bool intersects(const xcb_rectangle_t &a, const xcb_rectangle_t &b)
{
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

QByteArray loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed() : QByteArray("?");
}

// A program to start: its command line and the environment it gets.
struct Launch
{
    std::vector<QByteArray> arguments;
    std::vector<QByteArray> environment;
};

class Screen
{
public:
    ~Screen();
    // Connects to the display and watches the whole screen for paints; false with *error when
    // there is no display or it lacks the Damage extension.
    bool open(QString *error);
    // Starts the program and returns the milliseconds from the spawn to the paint after which the
    // band first shows what it shows once the start has settled; -1 when nothing was painted.
    double firstPaintMs(const Launch &launch);

private:
    std::size_t bandHash();
    void dropEvents();

    xcb_connection_t *m_connection = nullptr;
    xcb_window_t m_root = 0;
    uint8_t m_damageNotify = 0;
};

Screen::~Screen()
{
    if (m_connection)
        xcb_disconnect(m_connection);
}

bool Screen::open(QString *error)
{
    int screenNumber = 0;
    m_connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(m_connection)) {
        *error = QStringLiteral("no X display (run under xvfb-run -a)");
        return false;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
    for (int i = 0; i < screenNumber && screens.rem; ++i)
        xcb_screen_next(&screens);
    const xcb_screen_t *screen = screens.data;
    if (screen->width_in_pixels < WindowWidth || screen->height_in_pixels < Probe.y + Probe.height) {
        *error = QStringLiteral("the screen is too small for a %1x%2 window").arg(WindowWidth).arg(WindowHeight);
        return false;
    }
    m_root = screen->root;
    const xcb_query_extension_reply_t *damage = xcb_get_extension_data(m_connection, &xcb_damage_id);
    if (!damage || !damage->present) {
        *error = QStringLiteral("the X server has no Damage extension");
        return false;
    }
    std::free(xcb_damage_query_version_reply(
        m_connection, xcb_damage_query_version(m_connection, XCB_DAMAGE_MAJOR_VERSION, XCB_DAMAGE_MINOR_VERSION),
        nullptr));
    m_damageNotify = uint8_t(damage->first_event + XCB_DAMAGE_NOTIFY);
    // Every rectangle painted anywhere on the screen, windows included, as it is painted.
    xcb_damage_create(m_connection, xcb_generate_id(m_connection), m_root, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
    xcb_flush(m_connection);
    return true;
}

std::size_t Screen::bandHash()
{
    xcb_get_image_reply_t *image = xcb_get_image_reply(m_connection,
                                                       xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, m_root,
                                                                     Probe.x, Probe.y, Probe.width, Probe.height, ~0u),
                                                       nullptr);
    if (!image)
        return 0;
    const std::size_t hash = std::hash<std::string_view>{}(std::string_view(
        reinterpret_cast<const char *>(xcb_get_image_data(image)), std::size_t(xcb_get_image_data_length(image))));
    std::free(image);
    return hash;
}

void Screen::dropEvents()
{
    std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection))
        std::free(event);
}

double Screen::firstPaintMs(const Launch &launch)
{
    std::vector<char *> argv;
    for (const QByteArray &argument : launch.arguments)
        argv.push_back(const_cast<char *>(argument.constData()));
    argv.push_back(nullptr);
    std::vector<char *> envp;
    for (const QByteArray &variable : launch.environment)
        envp.push_back(const_cast<char *>(variable.constData()));
    envp.push_back(nullptr);

    dropEvents();
    // Each paint of the band: when it came and what the band showed after it.
    std::vector<std::pair<Clock::time_point, std::size_t>> paints;
    const Clock::time_point start = Clock::now();
    pid_t pid = 0;
    if (::posix_spawn(&pid, argv.front(), nullptr, nullptr, argv.data(), envp.data()) != 0) {
        std::fprintf(stderr, "cannot start %s\n", argv.front());
        return -1;
    }
    pollfd display{xcb_get_file_descriptor(m_connection), POLLIN, 0};
    for (;;) {
        while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
            const Clock::time_point now = Clock::now();
            if ((event->response_type & 0x7f) == m_damageNotify &&
                intersects(reinterpret_cast<const xcb_damage_notify_event_t *>(event)->area, Probe))
                paints.emplace_back(now, bandHash());
            std::free(event);
        }
        const Clock::time_point now = Clock::now();
        if (xcb_connection_has_error(m_connection) || msBetween(start, now) > TimeoutMs)
            break;
        if (!paints.empty() && msBetween(paints.back().first, now) > SettleMs)
            break;
        ::poll(&display, 1, 10);
    }
    ::kill(pid, SIGTERM);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // The screen below the closed window is painted anew; that belongs to no start.
    QThread::msleep(200);
    dropEvents();

    if (paints.empty())
        return -1;
    const std::size_t settled = paints.back().second;
    for (const auto &[when, hash] : paints) {
        if (hash == settled)
            return msBetween(start, when);
    }
    return -1;
}

// A folder that stands for the program's own: a copy of the executable, with Settings.ini
// beside it that places the window and names the post folder.
bool makeExeDir(const QString &built, const QString &exeDir, QString *program)
{
    *program = exeDir + QStringLiteral("/nobrisk");
    return QDir().mkpath(exeDir) && QFile::copy(built, *program);
}

// Written before every start: the program writes its settings back when it ends.
bool writeSettings(const QString &exeDir, const QString &postDir)
{
    QByteArray ini = QByteArrayLiteral("[position]\r\nLeft=0\r\nTop=0\r\nWidth=") + QByteArray::number(WindowWidth) +
                     QByteArrayLiteral("\r\nHeight=") + QByteArray::number(WindowHeight) +
                     QByteArrayLiteral("\r\n[Content]\r\n");
    if (!postDir.isEmpty())
        ini += QByteArrayLiteral("PostDir=") + postDir.toUtf8() + QByteArrayLiteral("\r\n");
    return writeRaw(exeDir + QStringLiteral("/Settings.ini"), ini);
}

struct Case
{
    const char *label;
    QString exeDir;
    QString postDir;
    QString program;
    std::vector<double> programMs;
    std::vector<double> emptyMs;
    std::vector<double> ratios;
};

// A post tree made once in a folder that --trees names and taken as it is by later runs; a
// marker beside it, written last, says that it is whole. Returns the number of posts, or -1.
int keptTree(const QString &postDir, const QDate &first, const QDate &last)
{
    QFile marker(postDir + QStringLiteral(".count"));
    if (marker.open(QIODevice::ReadOnly))
        return marker.readAll().toInt();
    QDir(postDir).removeRecursively();
    const int posts = makeTree(postDir, first, last);
    return posts >= 0 && writeRaw(marker.fileName(), QByteArray::number(posts)) ? posts : -1;
}

// Starts a helper that runs for the whole benchmark; false when it is not installed or ends at once.
bool startHelper(QProcess &process, const QString &name, const QStringList &arguments)
{
    const QString path = QStandardPaths::findExecutable(name);
    if (path.isEmpty())
        return false;
    process.start(path, arguments);
    return process.waitForStarted() && !process.waitForFinished(500);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    store::SetAnsiCodePage("UTF-8");
    const QStringList arguments = QCoreApplication::arguments();
    const qsizetype roundsAt = arguments.indexOf(QStringLiteral("--rounds"));
    const int rounds =
        roundsAt > 0 && roundsAt + 1 < arguments.size() ? arguments.at(roundsAt + 1).toInt() : DefaultRounds;
    if (rounds < 1) {
        std::fprintf(stderr, "usage: nobrisk-startbench [--rounds N] [--no-wm] [--trees FOLDER] [--program PATH]\n");
        return 2;
    }

    Screen screen;
    QString error;
    if (!screen.open(&error)) {
        std::fprintf(stderr, "nobrisk-startbench: %s\n", qPrintable(error));
        return 1;
    }
    QTemporaryDir dir;
    // The runtime folder is in memory on a desktop; on disk the start's lock file would wait for
    // the disk.
    QTemporaryDir runtime(QFileInfo(QStringLiteral("/dev/shm")).isDir()
                              ? QStringLiteral("/dev/shm/nobrisk-run-XXXXXX")
                              : QDir::tempPath() + QStringLiteral("/nobrisk-run-XXXXXX"));
    if (!dir.isValid() || !runtime.isValid()) {
        std::fprintf(stderr, "cannot make a temporary folder\n");
        return 1;
    }

    // The programs find their running copy and the desktop's services through the environment:
    // a runtime folder of their own, and the benchmark's own session bus, where there is one.
    QProcess bus;
    const bool ownBus =
        startHelper(bus, QStringLiteral("dbus-daemon"),
                    {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address")}) &&
        (bus.canReadLine() || bus.waitForReadyRead(5000));
    const QByteArray busAddress = ownBus ? bus.readLine().trimmed() : QByteArray();
    QProcess windowManager;
    const bool ownWm = !arguments.contains(QStringLiteral("--no-wm")) &&
                       startHelper(windowManager, QStringLiteral("matchbox-window-manager"),
                                   {QStringLiteral("-use_titlebar"), QStringLiteral("no")});
    std::vector<QByteArray> environment;
    for (char **variable = environ; *variable; ++variable) {
        const QByteArray entry(*variable);
        if (!entry.startsWith("QT_QPA_PLATFORM=") && !entry.startsWith("XDG_RUNTIME_DIR=") &&
            !entry.startsWith("DBUS_SESSION_BUS_ADDRESS="))
            environment.push_back(entry);
    }
    environment.push_back("QT_QPA_PLATFORM=xcb");
    environment.push_back("XDG_RUNTIME_DIR=" + QFile::encodeName(runtime.path()));
    if (ownBus)
        environment.push_back("DBUS_SESSION_BUS_ADDRESS=" + busAddress);

    const qsizetype treesAt = arguments.indexOf(QStringLiteral("--trees"));
    const QString trees = treesAt > 0 && treesAt + 1 < arguments.size() ? arguments.at(treesAt + 1) : dir.path();
    const QDate last(2024, 12, 31);
    std::vector<Case> cases{
        {"no posts", dir.path() + QStringLiteral("/none"), QString(), {}, {}, {}, {}},
        {"10 years", dir.path() + QStringLiteral("/ten"), trees + QStringLiteral("/Posts10"), {}, {}, {}, {}},
        {"30 years", dir.path() + QStringLiteral("/thirty"), trees + QStringLiteral("/Posts30"), {}, {}, {}, {}}};
    const qsizetype programAt = arguments.indexOf(QStringLiteral("--program"));
    const QString built = programAt > 0 && programAt + 1 < arguments.size() ? arguments.at(programAt + 1)
                                                                            : QStringLiteral(NOBRISK_PROGRAM);
    for (Case &start : cases) {
        if (!makeExeDir(built, start.exeDir, &start.program)) {
            std::fprintf(stderr, "cannot copy %s into %s\n", qPrintable(built), qPrintable(start.exeDir));
            return 1;
        }
    }
    const int tenYears = keptTree(cases[1].postDir, last.addYears(-10).addDays(1), last);
    const int thirtyYears = keptTree(cases[2].postDir, last.addYears(-30).addDays(1), last);
    if (tenYears < 0 || thirtyYears < 0) {
        std::fprintf(stderr, "cannot make the post trees\n");
        return 1;
    }
    std::printf("post folders: 10 years, %d posts; 30 years, %d posts; %d cards at start\n", tenYears, thirtyYears,
                CardsAtStart);
    std::printf("window manager: %s; session bus: %s\n", ownWm ? "matchbox-window-manager (no title bars)" : "none",
                ownBus ? "a dbus-daemon of its own, no portal on it" : "none");
    const QByteArray loadBefore = loadAverage();

    const Launch empty{{QByteArrayLiteral(EMPTY_WINDOW_PROGRAM)}, environment};
    const auto startProgram = [&](Case &start) {
        if (!writeSettings(start.exeDir, start.postDir)) {
            std::fprintf(stderr, "cannot write Settings.ini in %s\n", qPrintable(start.exeDir));
            return -1.0;
        }
        return screen.firstPaintMs({{QFile::encodeName(start.program)}, environment});
    };
    // Warm caches: the first start of each reads the libraries and fonts from disk.
    screen.firstPaintMs(empty);
    for (Case &start : cases)
        startProgram(start);
    // Either program goes first in turn, so that neither always starts right after the other ends.
    for (int round = 0; round < rounds; ++round) {
        for (Case &start : cases) {
            double programMs = 0;
            double emptyMs = 0;
            if (round % 2) {
                programMs = startProgram(start);
                emptyMs = screen.firstPaintMs(empty);
            } else {
                emptyMs = screen.firstPaintMs(empty);
                programMs = startProgram(start);
            }
            if (programMs <= 0 || emptyMs <= 0) {
                std::fprintf(stderr, "a start showed nothing (%s)\n", start.label);
                return 1;
            }
            start.programMs.push_back(programMs);
            start.emptyMs.push_back(emptyMs);
            start.ratios.push_back(programMs / emptyMs);
        }
    }

    std::printf("\nprocess start to the first paint showing cards (with no posts: the window), seen from outside;\n"
                "median (min-max) of %d paired starts\n",
                rounds);
    for (const Case &start : cases) {
        const Spread program = spreadOf(start.programMs);
        const Spread emptyWindow = spreadOf(start.emptyMs);
        const Spread ratio = spreadOf(start.ratios);
        std::printf("Nobrisk, %-9s %s, empty QMainWindow %s: %.2fx (pairs %.2f-%.2fx)\n", start.label,
                    qPrintable(spreadText(program)), qPrintable(spreadText(emptyWindow)), ratio.median, ratio.min,
                    ratio.max);
    }
    std::printf("30 years against 10: %.2fx\n",
                spreadOf(cases[2].programMs).median / spreadOf(cases[1].programMs).median);
    std::printf("load average before: %s; after: %s\n", loadBefore.constData(), loadAverage().constData());

    windowManager.terminate();
    windowManager.waitForFinished();
    bus.terminate();
    bus.waitForFinished();
    return 0;
}
