#include "quitsignals.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QSocketNotifier>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr std::array<int, 3> Signals = {SIGTERM, SIGINT, SIGHUP};

// What the handler may touch: a descriptor to write one byte to. Qt is never called from the
// handler; the byte wakes the event loop, which does the closing.
std::atomic<int> s_wakeFd{-1};
std::array<struct sigaction, Signals.size()> s_previous;

void onSignal(int signalNumber)
{
    const int savedErrno = errno;
    const char byte = char(signalNumber);
    // A full pipe already holds a byte that wakes the loop, so a failed write loses nothing.
    [[maybe_unused]] const ssize_t written = ::write(s_wakeFd.load(), &byte, 1);
    errno = savedErrno;
}

} // namespace

QuitSignals::QuitSignals(QObject *parent) : QObject(parent)
{
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) {
        qWarning("QuitSignals: no pipe (%s); the program ends at once on SIGTERM", strerror(errno));
        return;
    }
    m_readFd = fds[0];
    m_writeFd = fds[1];
    s_wakeFd.store(m_writeFd);
    m_notifier = new QSocketNotifier(qintptr(m_readFd), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &QuitSignals::signalArrived);

    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (size_t i = 0; i < Signals.size(); ++i)
        ::sigaction(Signals[i], &action, &s_previous[i]);

    // Direct, as the session manager expects its answer before the signal returns.
    connect(qGuiApp, &QGuiApplication::commitDataRequest, this, &QuitSignals::endRequested, Qt::DirectConnection);
}

QuitSignals::~QuitSignals()
{
    if (m_readFd < 0)
        return;
    for (size_t i = 0; i < Signals.size(); ++i)
        ::sigaction(Signals[i], &s_previous[i], nullptr);
    s_wakeFd.store(-1);
    ::close(m_readFd);
    ::close(m_writeFd);
}

void QuitSignals::signalArrived()
{
    char bytes[16];
    while (::read(m_readFd, bytes, sizeof bytes) > 0) {
    }
    emit endRequested();
    // A modal dialog (the viewer, an error message) runs an event loop of its own that the
    // closed window would not end; quit ends every loop, closing what is still open.
    QCoreApplication::quit();
}
