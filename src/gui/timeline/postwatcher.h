// Watches the post folder and the loaded day folders while the main window is open, collects
// what changes for a moment and hands it over in one piece. On Linux one inotify watch per
// folder sees every file written, appended to, renamed or removed in it, so the cost follows the
// folders watched and the files that changed, never the cards shown. Where inotify is missing,
// a QFileSystemWatcher sees names come and go; where a folder cannot be watched at all (too many
// watches, a network file system), checkNow() compares its files' stamps instead.
#pragma once

#include "postwatch.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QStringList>

class QFileSystemWatcher;
class QSocketNotifier;
class QTimer;

class PostWatcher : public QObject
{
    Q_OBJECT

public:
    // How long changes are collected before they are handed over: long enough for a sync engine
    // to drop a whole batch, short enough to feel immediate.
    static constexpr int CollectMs = 300;
    // How often a missing post folder is looked for: a drive mounted again tells no folder watch.
    static constexpr int LookForPostDirMs = 500;

    // A loaded day folder that changed: its new listing and what changed in it.
    struct DayChange
    {
        QString folder;
        QStringList listed;
        postwatch::Changes changes;
    };

    explicit PostWatcher(QObject *parent);
    ~PostWatcher() override;

    // Forgets every folder and watches the post folder, whose day folders are those listed.
    void reset(const QString &postDir, const QStringList &dayFolders);
    // A day folder that a load has just listed; its files are compared against this listing.
    void dayLoaded(const QString &dayFolder, const QStringList &listed);
    // The post folder made since the reset (by the first post): watched from now on.
    void watchPostDir();
    // The files of a post ID keep the stamps they have now until release(): the change is handed
    // over again at every update, and once more after the release.
    void hold(const QString &postId);
    void release();
    // A post file this program has just written or removed: what it holds now is what the
    // timeline shows, so it is no change. Call it right after the write, before the event loop.
    void ownWrite(const QString &postFile);

    // Hands over what has changed so far without waiting for the rest of the moment.
    void applyNow();
    // Brings every loaded day folder up to date now: reads the notifications that are waiting,
    // compares the stamps of the folders no watch covers, and hands over what changed before
    // returning. For the moments a stale card must not outlive: an edit or a delete beginning,
    // the window activated.
    void checkNow();

    // Whether a load has listed the day folder, so that its changes are handed over.
    bool isLoaded(const QString &dayFolder) const { return m_days.contains(dayFolder); }
    // The post folder's day folders as of the last update, oldest first.
    QStringList dayFolders() const { return m_listing; }
    // Whether writes into a file in place are seen as they happen (inotify); otherwise only
    // checkNow() sees them.
    bool seesWritesInPlace() const { return m_inotify >= 0; }

signals:
    // Files of loaded day folders changed: those folders with their changes.
    void changed(const QList<PostWatcher::DayChange> &days);
    // Day folders came or went: the post folder's whole listing, oldest first. Sent after
    // changed() when both happen in one update.
    void dayFoldersChanged(const QStringList &dayFolders);
    // The post folder that was missing (never made, removed, its drive not mounted) is there.
    void postDirAppeared();

private:
    // What is waiting to be looked at in a loaded day folder.
    struct Dirty
    {
        bool relist = false; // names came or went
        bool all = false;    // every file is restamped, not just the touched ones
        QSet<QString> touched;
    };
    struct Day
    {
        QStringList listed;
        postwatch::Stamps stamps;
    };

    bool addWatch(const QString &folder);
    void removeWatches();
    void readEvents();
    void dayEvent(const QString &folder, quint32 mask, const QString &name);
    void folderChanged(const QString &path);
    void fileChanged(const QString &path);
    void lookForPostDir();
    void schedule();
    void keepHeld(const QString &folder, postwatch::Stamps &stamps) const;
    QList<DayChange> applyDays();
    void applyPostDir();

    int m_inotify = -1;
    QSocketNotifier *m_notifier = nullptr;
    QHash<int, QString> m_folderOfWatch;
    QFileSystemWatcher *m_fallback = nullptr; // only without inotify
    QTimer *m_timer;
    QTimer *m_lookForPostDir;
    QString m_postDir;
    bool m_postDirWatched = false;
    bool m_postDirDirty = false;
    bool m_postDirLost = false; // removed, moved or unmounted since it was watched
    QStringList m_listing;      // the post folder's day folders, oldest first
    QHash<QString, Day> m_days; // the loaded day folders
    QSet<QString> m_unwatched;  // loaded day folders no watch covers
    QHash<QString, Dirty> m_dirty;
    QStringList m_watchedFiles; // without inotify: files that appeared lately, still being written
    QString m_heldId;
};
