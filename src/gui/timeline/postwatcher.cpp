#include "postwatcher.h"

#include "store.h"

#include <QFile>
#include <QFileSystemWatcher>
#include <QSocketNotifier>
#include <QTimer>

#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

namespace {

// Every write into a file (in place, appended, its times or mode changed) and every name that
// comes or goes, of the folder and of the folder itself.
constexpr quint32 WatchMask = IN_CLOSE_WRITE | IN_MODIFY | IN_ATTRIB | IN_CREATE | IN_DELETE | IN_MOVED_FROM |
                              IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
constexpr quint32 NameEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;
constexpr quint32 SelfEvents = IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT | IN_IGNORED;
// The post folder holds day folders, not posts: its names and itself are enough. Asking for
// writes into its entries would make the system mark every entry of a large folder as watched,
// milliseconds at the start for a long archive.
constexpr quint32 PostDirMask = NameEvents | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

// Without inotify, a file that appears is watched on its own until the next update, so that a
// writer that fills it after creating it is seen too: a folder tells only of names coming and
// going. More files than this at once come from a sync engine, which renames finished files
// into place.
constexpr qsizetype MaxWatchedFiles = 64;

// A name in a day folder that can be a post's file: what the listings take, less temporaries.
bool mayBePost(quint32 mask, const QString &name)
{
    return !(mask & IN_ISDIR) && name.endsWith(QLatin1String(".txt"), Qt::CaseInsensitive) &&
           !postwatch::IsIgnoredName(name);
}

} // namespace

PostWatcher::PostWatcher(QObject *parent)
    : QObject(parent), m_timer(new QTimer(this)), m_lookForPostDir(new QTimer(this))
{
    setObjectName(QStringLiteral("PostWatcher"));
    m_timer->setSingleShot(true);
    m_timer->setInterval(CollectMs);
    connect(m_timer, &QTimer::timeout, this, &PostWatcher::applyNow);
    m_lookForPostDir->setInterval(LookForPostDirMs);
    connect(m_lookForPostDir, &QTimer::timeout, this, &PostWatcher::lookForPostDir);
    m_inotify = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_inotify >= 0) {
        m_notifier = new QSocketNotifier(qintptr(m_inotify), QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, &PostWatcher::readEvents);
        return;
    }
    // Too many inotify instances, or a system without: names coming and going are still seen.
    m_fallback = new QFileSystemWatcher(this);
    connect(m_fallback, &QFileSystemWatcher::directoryChanged, this, &PostWatcher::folderChanged);
    connect(m_fallback, &QFileSystemWatcher::fileChanged, this, &PostWatcher::fileChanged);
}

PostWatcher::~PostWatcher()
{
    if (m_inotify >= 0) {
        delete m_notifier;
        ::close(m_inotify);
    }
}

bool PostWatcher::addWatch(const QString &folder)
{
    if (m_fallback)
        return m_fallback->addPath(folder);
    const int watch = ::inotify_add_watch(m_inotify, QFile::encodeName(folder).constData(),
                                          folder == m_postDir ? PostDirMask : WatchMask);
    if (watch < 0)
        return false;
    m_folderOfWatch.insert(watch, folder);
    return true;
}

// Notifications of the folders removed that are still waiting are dropped with them.
void PostWatcher::removeWatches()
{
    if (m_fallback) {
        const QStringList watched = m_fallback->directories() + m_fallback->files();
        if (!watched.isEmpty())
            m_fallback->removePaths(watched);
        return;
    }
    for (auto it = m_folderOfWatch.cbegin(); it != m_folderOfWatch.cend(); ++it)
        ::inotify_rm_watch(m_inotify, it.key());
    m_folderOfWatch.clear();
    char buffer[4096];
    while (::read(m_inotify, buffer, sizeof buffer) > 0) {
    }
}

void PostWatcher::reset(const QString &postDir, const QStringList &dayFolders)
{
    m_timer->stop();
    m_lookForPostDir->stop();
    removeWatches();
    m_postDir = postDir;
    m_postDirDirty = false;
    m_postDirLost = false;
    m_listing = dayFolders;
    m_days.clear();
    m_unwatched.clear();
    m_dirty.clear();
    m_watchedFiles.clear();
    m_heldId.clear();
    // A folder the system cannot watch (too many watches, a network file system) is compared by
    // its stamps at checkNow(); a missing one is looked for until it is there.
    m_postDirWatched = !postDir.isEmpty() && addWatch(postDir);
    if (!m_postDirWatched && !postDir.isEmpty() && store::IsMissingFolder(postDir))
        m_lookForPostDir->start();
}

void PostWatcher::watchPostDir()
{
    if (m_postDirWatched || m_postDir.isEmpty())
        return;
    if (!store::IsMissingFolder(m_postDir)) {
        m_lookForPostDir->stop();
        m_postDirLost = false;
    }
    m_postDirWatched = addWatch(m_postDir);
    // Day folders may have come before the folder could be watched.
    if (m_postDirWatched)
        folderChanged(m_postDir);
}

void PostWatcher::lookForPostDir()
{
    if (store::IsMissingFolder(m_postDir))
        return;
    m_lookForPostDir->stop();
    m_postDirLost = false;
    m_postDirWatched = addWatch(m_postDir) || m_postDirWatched;
    m_postDirDirty = true;
    schedule();
    emit postDirAppeared();
}

void PostWatcher::dayLoaded(const QString &dayFolder, const QStringList &listed)
{
    m_days.insert(dayFolder, Day{listed, postwatch::StampsOf(listed)});
    m_dirty.remove(dayFolder);
    // A day folder this program made (by a post) is no news at the next update.
    if (const qsizetype at = store::PlaceInListing(m_listing, dayFolder);
        at == m_listing.size() || m_listing.at(at) != dayFolder)
        m_listing.insert(at, dayFolder);
    if (addWatch(dayFolder))
        m_unwatched.remove(dayFolder);
    else
        m_unwatched.insert(dayFolder);
}

void PostWatcher::hold(const QString &postId)
{
    m_heldId = postId;
}

void PostWatcher::release()
{
    if (m_heldId.isEmpty())
        return;
    const QString id = std::exchange(m_heldId, QString());
    const QString folder = store::DayFolderOf(m_postDir, id);
    const auto day = m_days.constFind(folder);
    if (day == m_days.cend())
        return;
    Dirty &dirty = m_dirty[folder];
    dirty.relist = true;
    for (auto it = day->stamps.cbegin(); it != day->stamps.cend(); ++it) {
        if (store::PostIdOfFile(it.key()) == id)
            dirty.touched.insert(it.key());
    }
    schedule();
}

void PostWatcher::ownWrite(const QString &postFile)
{
    const QString folder = store::FolderOf(postFile);
    const auto day = m_days.find(folder);
    if (day == m_days.end())
        return;
    const QString name = store::FileNameOf(postFile);
    const postwatch::Stamps now = postwatch::StampsOf({postFile});
    if (now.isEmpty()) {
        day->stamps.remove(name);
        day->listed.removeAll(postFile);
        return;
    }
    // A new file joins the listing at the next update, with the stamp it has now.
    if (!day->stamps.contains(name)) {
        m_dirty[folder].relist = true;
        schedule();
    }
    day->stamps.insert(name, now.value(name));
}

void PostWatcher::readEvents()
{
    alignas(inotify_event) char buffer[16384];
    for (;;) {
        const ssize_t length = ::read(m_inotify, buffer, sizeof buffer);
        if (length < 0 && errno == EINTR)
            continue;
        if (length <= 0)
            return;
        for (const char *at = buffer; at < buffer + length;) {
            const auto *event = reinterpret_cast<const inotify_event *>(at);
            at += sizeof(inotify_event) + event->len;
            if (event->mask & IN_Q_OVERFLOW) {
                // Notifications were lost: everything is looked at again.
                m_postDirDirty = true;
                for (auto day = m_days.cbegin(); day != m_days.cend(); ++day)
                    m_dirty[day.key()] = Dirty{true, true, {}};
                schedule();
                continue;
            }
            const QString folder = m_folderOfWatch.value(event->wd);
            if (event->mask & IN_IGNORED)
                m_folderOfWatch.remove(event->wd);
            // A folder moved away is watched where it went; what has its name now is not.
            if (event->mask & IN_MOVE_SELF)
                ::inotify_rm_watch(m_inotify, event->wd);
            if (folder.isEmpty())
                continue;
            const QString name = event->len > 0 ? QFile::decodeName(event->name) : QString();
            if (folder == m_postDir) {
                if (event->mask & SelfEvents) {
                    m_postDirWatched = false;
                    m_postDirLost = true;
                } else if (!(event->mask & (NameEvents | IN_ISDIR)))
                    continue;
                m_postDirDirty = true;
                schedule();
            } else if (m_days.contains(folder)) {
                if (event->mask & SelfEvents)
                    m_unwatched.insert(folder);
                dayEvent(folder, event->mask, name);
            }
        }
    }
}

void PostWatcher::dayEvent(const QString &folder, quint32 mask, const QString &name)
{
    if (name.isEmpty()) {
        // The folder itself was removed, moved or unmounted.
        m_dirty[folder] = Dirty{true, true, {}};
    } else {
        if (!mayBePost(mask, name))
            return;
        Dirty &dirty = m_dirty[folder];
        dirty.touched.insert(name);
        if (mask & NameEvents)
            dirty.relist = true;
    }
    schedule();
}

void PostWatcher::folderChanged(const QString &path)
{
    if (path == m_postDir)
        m_postDirDirty = true;
    else if (m_days.contains(path))
        m_dirty[path] = Dirty{true, true, {}};
    else
        return;
    schedule();
}

void PostWatcher::fileChanged(const QString &path)
{
    const QString folder = store::FolderOf(path);
    if (!m_days.contains(folder))
        return;
    Dirty &dirty = m_dirty[folder];
    dirty.relist = true;
    dirty.touched.insert(store::FileNameOf(path));
    schedule();
}

// Started by the first change and not again by those that follow, so that a steady stream of
// changes is still shown every moment.
void PostWatcher::schedule()
{
    if (!m_timer->isActive())
        m_timer->start();
}

void PostWatcher::keepHeld(const QString &folder, postwatch::Stamps &stamps) const
{
    if (m_heldId.isEmpty() || store::DayFolderOf(m_postDir, m_heldId) != folder)
        return;
    const postwatch::Stamps &before = m_days.value(folder).stamps;
    for (auto it = stamps.begin(); it != stamps.end();) {
        if (store::PostIdOfFile(it.key()) == m_heldId && !before.contains(it.key()))
            it = stamps.erase(it);
        else
            ++it;
    }
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        if (store::PostIdOfFile(it.key()) == m_heldId)
            stamps.insert(it.key(), it.value());
    }
}

void PostWatcher::checkNow()
{
    if (m_inotify >= 0)
        readEvents();
    // Without inotify no write in place is seen, so every loaded day folder is compared.
    const QList<QString> stamped = m_fallback ? m_days.keys() : m_unwatched.values();
    for (const QString &folder : stamped)
        m_dirty[folder] = Dirty{true, true, {}};
    if ((m_fallback || !m_postDirWatched) && !m_postDir.isEmpty())
        m_postDirDirty = true;
    if (m_postDirDirty || !m_dirty.isEmpty())
        applyNow();
}

void PostWatcher::applyNow()
{
    m_timer->stop();
    const QStringList listedBefore = m_listing;
    if (m_postDirDirty)
        applyPostDir();
    const QList<DayChange> days = applyDays();
    const QStringList listing = m_listing;
    if (!days.isEmpty())
        emit changed(days);
    if (listing != listedBefore)
        emit dayFoldersChanged(listing);
}

// Lists the post folder again; the loaded day folders that are gone have no files left.
void PostWatcher::applyPostDir()
{
    m_postDirDirty = false;
    QStringList listing;
    try {
        listing = store::ListDayFolders(m_postDir);
    } catch (const std::exception &) {
        // The post folder is gone or unreadable: its loaded days say so one by one.
        if (store::IsMissingFolder(m_postDir))
            m_postDirLost = true;
    }
    // Gone, or replaced by another folder of its name: looked for until it is there.
    if (m_postDirLost)
        m_lookForPostDir->start();
    const QSet<QString> listed(listing.cbegin(), listing.cend());
    for (auto it = m_days.cbegin(); it != m_days.cend(); ++it) {
        const QString &day = it.key();
        if (!listed.contains(day))
            m_dirty[day] = Dirty{true, true, {}};
        else if (m_inotify >= 0 && m_unwatched.contains(day) && addWatch(day))
            m_unwatched.remove(day); // made anew since its watch ended
    }
    m_listing = listing;
}

QList<PostWatcher::DayChange> PostWatcher::applyDays()
{
    const QHash<QString, Dirty> dirtyDays = std::exchange(m_dirty, {});
    if (!m_watchedFiles.isEmpty())
        m_fallback->removePaths(m_watchedFiles);
    m_watchedFiles.clear();
    QList<DayChange> days;
    for (auto it = dirtyDays.cbegin(); it != dirtyDays.cend(); ++it) {
        const QString &folder = it.key();
        const auto day = m_days.find(folder);
        if (day == m_days.end())
            continue;
        DayChange change{folder, day->listed, {}};
        postwatch::Stamps stamps;
        for (bool relist = it->relist;; relist = true) {
            if (relist) {
                try {
                    change.listed = store::ListPostFiles(folder);
                } catch (const std::exception &) {
                    // A day folder that is gone has no files left.
                    change.listed.clear();
                }
            }
            stamps = postwatch::Restamp(day->stamps, change.listed, it->touched, it->all);
            // A file removed since its write was noticed: the listing is taken again.
            const bool gone = std::any_of(it->touched.cbegin(), it->touched.cend(), [&](const QString &name) {
                return day->stamps.contains(name) && !stamps.contains(name);
            });
            if (relist || !gone)
                break;
        }
        change.changes = postwatch::Diff(day->stamps, stamps);
        keepHeld(folder, stamps);
        day->listed = change.listed;
        day->stamps = stamps;
        if (change.changes.isEmpty())
            continue;
        if (m_fallback && change.changes.added.size() <= MaxWatchedFiles) {
            for (const QString &name : std::as_const(change.changes.added))
                m_watchedFiles.append(folder + u'/' + name);
        }
        days.append(change);
    }
    if (!m_watchedFiles.isEmpty()) {
        for (const QString &failed : m_fallback->addPaths(m_watchedFiles))
            m_watchedFiles.removeOne(failed);
    }
    return days;
}
