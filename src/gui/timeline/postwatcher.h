// Watches the post folder and the loaded day folders while the main window is open, collects
// what changes for a moment and hands it over in one piece. Watching is an aid: where the system
// cannot watch a folder, nothing is reported and a reload still shows everything.
#pragma once

#include "postwatch.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QStringList>

class QFileSystemWatcher;
class QTimer;

class PostWatcher : public QObject
{
    Q_OBJECT

public:
    // How long changes are collected before they are handed over: long enough for a sync engine
    // to drop a whole batch, short enough to feel immediate.
    static constexpr int CollectMs = 300;

    // A loaded day folder that changed: its new listing and what changed in it.
    struct DayChange
    {
        QString folder;
        QStringList listed;
        postwatch::Changes changes;
    };

    explicit PostWatcher(QObject *parent);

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

    // Hands over what has changed so far without waiting for the rest of the moment.
    void applyNow();

signals:
    // Something changed: the loaded day folders with their changes, and the day folders that
    // have come newer than every loaded one (oldest first).
    void changed(const QList<PostWatcher::DayChange> &days, const QStringList &newDays);

private:
    void folderChanged(const QString &path);
    void fileChanged(const QString &path);
    void schedule();
    void keepHeld(const QString &folder, postwatch::Stamps &stamps) const;

    QFileSystemWatcher *m_watcher;
    QTimer *m_timer;
    QString m_postDir;
    bool m_postDirWatched = false;
    bool m_postDirDirty = false;
    QSet<QString> m_dayFolders;               // the post folder's listing
    QHash<QString, postwatch::Stamps> m_days; // the loaded day folders
    QSet<QString> m_dirtyDays;
    QStringList m_watchedFiles; // files that appeared lately, whose writing may go on in place
    QString m_heldId;
};
