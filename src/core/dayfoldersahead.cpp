#include "dayfoldersahead.h"

#include "store.h"

#include <QFile>

#include <climits>
#include <sys/inotify.h>
#include <system_error>
#include <unistd.h>

DayFoldersAhead::DayFoldersAhead(const QString &postDir) : m_postDir(postDir)
{
    m_thread = std::thread([this] {
        m_sentinel = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        m_watched = m_sentinel >= 0 && ::inotify_add_watch(m_sentinel, QFile::encodeName(m_postDir).constData(),
                                                           IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO |
                                                               IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR) >= 0;
        try {
            m_listing = store::ListDayFoldersIfAny(m_postDir);
        } catch (...) {
            m_error = std::current_exception();
        }
    });
}

DayFoldersAhead::~DayFoldersAhead()
{
    wait();
    // Closing an inotify instance waits until the system has retired its watches, which can
    // take tens of milliseconds; the window does not wait for that.
    if (m_sentinel < 0)
        return;
    try {
        std::thread([sentinel = m_sentinel] { ::close(sentinel); }).detach();
    } catch (const std::system_error &) {
        ::close(m_sentinel);
    }
}

void DayFoldersAhead::wait()
{
    if (m_thread.joinable())
        m_thread.join();
}

QStringList DayFoldersAhead::listing()
{
    wait();
    if (m_error)
        std::rethrow_exception(m_error);
    return m_listing;
}

bool DayFoldersAhead::changedSince()
{
    wait();
    if (!m_watched)
        return true;
    // Any event at all: what it was does not matter, only that the listing may be stale.
    alignas(inotify_event) char buffer[sizeof(inotify_event) + NAME_MAX + 1];
    return ::read(m_sentinel, buffer, sizeof buffer) > 0;
}
