#include "postwatcher.h"

#include "store.h"

#include <QFileSystemWatcher>
#include <QTimer>

namespace {

// A file that appears is watched on its own until the next update, so that a writer that
// fills it after creating it is seen too: a folder tells only of names coming and going. More
// files than this at once come from a sync engine, which renames finished files into place.
constexpr qsizetype MaxWatchedFiles = 64;

QString folderOf(const QString &path)
{
    return path.left(path.lastIndexOf(u'/'));
}

} // namespace

PostWatcher::PostWatcher(QObject *parent)
    : QObject(parent), m_watcher(new QFileSystemWatcher(this)), m_timer(new QTimer(this))
{
    setObjectName(QStringLiteral("PostWatcher"));
    m_timer->setSingleShot(true);
    m_timer->setInterval(CollectMs);
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, &PostWatcher::folderChanged);
    connect(m_watcher, &QFileSystemWatcher::fileChanged, this, &PostWatcher::fileChanged);
    connect(m_timer, &QTimer::timeout, this, &PostWatcher::applyNow);
}

void PostWatcher::reset(const QString &postDir, const QStringList &dayFolders)
{
    m_timer->stop();
    const QStringList watched = m_watcher->directories() + m_watcher->files();
    if (!watched.isEmpty())
        m_watcher->removePaths(watched);
    m_postDir = postDir;
    m_postDirWatched = false;
    m_postDirDirty = false;
    m_dayFolders = QSet<QString>(dayFolders.cbegin(), dayFolders.cend());
    m_days.clear();
    m_dirtyDays.clear();
    m_watchedFiles.clear();
    m_heldId.clear();
    // A folder the system cannot watch (too many watches, a network file system) is simply not
    // updated.
    m_postDirWatched = m_watcher->addPath(postDir);
}

void PostWatcher::watchPostDir()
{
    if (m_postDirWatched || m_postDir.isEmpty())
        return;
    m_postDirWatched = m_watcher->addPath(m_postDir);
    // Day folders may have come before the folder could be watched.
    if (m_postDirWatched)
        folderChanged(m_postDir);
}

void PostWatcher::dayLoaded(const QString &dayFolder, const QStringList &listed)
{
    m_days.insert(dayFolder, postwatch::StampsOf(listed));
    m_dayFolders.insert(dayFolder);
    m_watcher->addPath(dayFolder);
}

void PostWatcher::hold(const QString &postId)
{
    m_heldId = postId;
}

void PostWatcher::release()
{
    if (m_heldId.isEmpty())
        return;
    const QString folder = store::DayFolderOf(m_postDir, m_heldId);
    m_heldId.clear();
    if (m_days.contains(folder))
        folderChanged(folder);
}

void PostWatcher::folderChanged(const QString &path)
{
    if (path == m_postDir)
        m_postDirDirty = true;
    else if (m_days.contains(path))
        m_dirtyDays.insert(path);
    else
        return;
    schedule();
}

void PostWatcher::fileChanged(const QString &path)
{
    folderChanged(folderOf(path));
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
    const postwatch::Stamps &before = m_days.value(folder);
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

void PostWatcher::applyNow()
{
    m_timer->stop();
    QStringList newDays;
    if (m_postDirDirty) {
        m_postDirDirty = false;
        QStringList listing;
        try {
            listing = store::ListDayFolders(m_postDir);
        } catch (const std::exception &) {
            // The post folder is gone or unreadable: its loaded days say so one by one.
        }
        QSet<QString> loaded;
        for (auto it = m_days.cbegin(); it != m_days.cend(); ++it)
            loaded.insert(it.key());
        newDays = postwatch::NewNewestDays(listing, m_dayFolders, loaded);
        const QSet<QString> listed(listing.cbegin(), listing.cend());
        for (const QString &day : std::as_const(loaded)) {
            if (!listed.contains(day))
                m_dirtyDays.insert(day);
        }
        m_dayFolders = listed;
    }

    if (!m_watchedFiles.isEmpty())
        m_watcher->removePaths(m_watchedFiles);
    m_watchedFiles.clear();
    QList<DayChange> days;
    for (const QString &folder : std::as_const(m_dirtyDays)) {
        DayChange day{folder, {}, {}};
        try {
            day.listed = store::ListPostFiles(folder);
        } catch (const std::exception &) {
            // A day folder that is gone has no files left.
        }
        postwatch::Stamps stamps = postwatch::StampsOf(day.listed);
        day.changes = postwatch::Diff(m_days.value(folder), stamps);
        keepHeld(folder, stamps);
        m_days.insert(folder, stamps);
        if (day.changes.isEmpty())
            continue;
        if (day.changes.added.size() <= MaxWatchedFiles) {
            for (const QString &name : std::as_const(day.changes.added))
                m_watchedFiles.append(folder + u'/' + name);
        }
        days.append(day);
    }
    m_dirtyDays.clear();
    if (!m_watchedFiles.isEmpty()) {
        for (const QString &failed : m_watcher->addPaths(m_watchedFiles))
            m_watchedFiles.removeOne(failed);
    }
    if (!days.isEmpty() || !newDays.isEmpty())
        emit changed(days, newDays);
}
