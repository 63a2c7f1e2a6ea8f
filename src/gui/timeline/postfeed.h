// Decides which post files are cards: the day window and the days loaded of it, the search, the
// initial load, load-more and clear, and the live folder, whose changes it applies in one go. The
// timeline shows what this hands it; the window only says when.
#pragma once

#include "daywindow.h"
#include "postwatcher.h"

#include <QObject>
#include <QSet>
#include <QStringList>

#include <memory>

class DayFoldersAhead;
class PostCard;
class Timeline;
struct Platform;

// What a load passed over: messages for the files and folders that could not be read, and the
// sync copies whose text differs from the post shown. Shown once, when the load ends.
struct LoadReport
{
    QStringList skipped;
    QStringList conflicts;
};

class PostFeed : public QObject
{
    Q_OBJECT

public:
    // The platform belongs to the window that owns both and shows what a load reports.
    PostFeed(Timeline *timeline, const Platform &platform, QObject *parent);
    ~PostFeed() override;

    QString postDir() const { return m_postDir; }
    void setPostDir(const QString &postDir) { m_postDir = postDir; }
    qint32 dayWindow() const { return m_dayWindow; }
    void setDayWindow(qint32 days) { m_dayWindow = days; }
    qint32 loadedDays() const { return m_loadedDays; }
    QString searchText() const { return m_searchText; }
    void setSearchText(const QString &text) { m_searchText = text; }

    // The day window from the newest day down, watched anew. At the start a post folder that
    // does not exist yet has no days; later it is an error.
    void loadStart();
    // For the program's own start: loadStart() makes only the cards that fill the timeline, so
    // that the window shows sooner, and finishStart() the rest. A window made otherwise has every
    // card of its day window once it is shown.
    void setViewFirst(bool viewFirst) { m_viewFirst = viewFirst; }
    // The post folder's listing begun before the window was built; loadStart() takes it where it
    // is of the post folder the window shows.
    void setDayFoldersAhead(std::unique_ptr<DayFoldersAhead> ahead);
    // The cards that loadStart() left, made now below the others: once the window's first paint
    // is on the screen, or before anything else changes the cards. Nothing when none are left.
    void finishStart();
    void reload();
    // The day window widened, and the next older days it adds below the last card.
    void loadMore();
    // Every card goes; the days loaded stay counted until the next load.
    void clear();

    // A post file this program has just written or removed: no news for the live folder. Call it
    // right after the write, before the event loop runs.
    void wrote(const QString &postFile);
    // The card of a post just written from these lines, at the top, unless the search rejects
    // it or its ID is shown. Fitted, not yet grown.
    PostCard *addNewPost(const QString &postFile, const QStringList &lines);
    // The card shows its file as it is now, or goes when the file has gone.
    void showFileNow(PostCard *card);
    // A post file this program has just moved away: no change for the live folder.
    void fileRemoved(const QString &postFile) { m_watcher->ownWrite(postFile); }
    // A post file put back from the trash: no change for the live folder either, and its card in
    // its place where its day is loaded and the search lets it.
    void showRestored(const QString &postFile);
    // The file the card was read from, whatever the case of its name.
    QString fileOf(const PostCard *card) const;
    // Every card of the loaded days shows its file as it is now, before this returns: for the
    // moments a stale card must not outlive.
    void checkNow();

    // The post folder made since the load (by the first post): watched from now on.
    void watchPostDir();
    // The card of the post ID keeps its text while its files change, until release(); what
    // changed shows then.
    void hold(const QString &postId);
    void release();

signals:
    // The post folder that was missing is there again, and its days are loaded.
    void postDirBack();

private:
    enum class Place { Top, Bottom, ById };

    void start(const QStringList &listing, Place place);
    void loadDays(const QStringList &folders, Place place);
    void watchAnew(const QStringList &listing);
    void loadDay(const QString &dayFolder, Place place, LoadReport &report);
    QStringList listDay(const QString &dayFolder, LoadReport &report);
    void showFile(const QString &postFile, Place place, LoadReport &report);
    void fillView();
    void continueStart(bool toFillView);
    void makeStartCards(bool toFillView, LoadReport &report);
    void restGrowOnNewest();
    void showRange(const QStringList &listing);
    void postDirAppeared();
    PostCard *addPostCard(const QString &postFile, bool append);
    QString newCardId(const QString &postFile) const;
    PostCard *makeCard(const QString &postFile, const QString &id, const QByteArray &bytes);
    void folderChanged(const QList<PostWatcher::DayChange> &days);
    void applyDayChange(const PostWatcher::DayChange &day, LoadReport &report);
    void showChangedFile(const QString &postFile);
    void showBytes(PostCard *card, const QByteArray &bytes);
    void report(const LoadReport &report) const;

    Timeline *m_timeline;
    const Platform &m_platform;
    PostWatcher *m_watcher;
    QString m_postDir;
    qint32 m_dayWindow = 10;
    qint32 m_loadedDays = 0;
    QString m_searchText;
    QString m_heldId;
    // Which day folders are shown: a true range of the listing, whatever arrives meanwhile.
    daywindow::DayRange m_range;
    // The day folders whose posts have cards, also those loaded outside the range (a post into
    // an older day).
    QSet<QString> m_loadedFolders;
    bool m_viewFirst = false;
    // The post files of the start that have no card yet, newest first.
    QStringList m_startRest;
    std::unique_ptr<DayFoldersAhead> m_dayFoldersAhead;
};
