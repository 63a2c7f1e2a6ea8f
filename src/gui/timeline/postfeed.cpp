#include "postfeed.h"

#include "busycursor.h"
#include "cardactions.h"
#include "cardheight.h"
#include "daywindow.h"
#include "errors.h"
#include "guard.h"
#include "postcard.h"
#include "store.h"
#include "timeline.h"

#include <QFileInfo>
#include <QHash>

#include <algorithm>

PostFeed::PostFeed(Timeline *timeline, const Platform &platform, QObject *parent)
    : QObject(parent), m_timeline(timeline), m_platform(platform), m_watcher(new PostWatcher(this))
{
    ConnectGuarded(m_platform, m_watcher, &PostWatcher::changed, this, &PostFeed::folderChanged);
}

void PostFeed::loadStart()
{
    m_loadedDays = 0;
    loadFolders(store::ListDayFoldersIfAny(m_postDir), false);
}

void PostFeed::reload()
{
    m_loadedDays = 0;
    loadFolders(store::ListDayFolders(m_postDir), false);
}

void PostFeed::loadMore()
{
    m_dayWindow = daywindow::Widened(m_dayWindow);
    loadFolders(store::ListDayFolders(m_postDir), true);
}

void PostFeed::clear()
{
    m_timeline->clear();
}

void PostFeed::loadFolders(const QStringList &folders, bool append)
{
    const BusyCursor busy;
    const Timeline::Batch batch(m_timeline);
    LoadReport found;
    // Watched anew with every initial load, so that a reload shows what a fresh start would.
    if (!append)
        m_watcher->reset(m_postDir, folders);
    const QList<int> steps = daywindow::LoadSteps(int(folders.size()), m_dayWindow, m_loadedDays, append);
    for (int index : steps) {
        ++m_loadedDays;
        if (index < 0)
            break;
        loadDay(folders.at(index), append ? Place::Bottom : Place::Top, found);
    }
    report(found);
}

// A folder that cannot be listed and a post that cannot be read are passed over and reported
// once the load ends, as are sync copies whose text differs from the post shown. A day loaded
// on top puts every card on top, so it walks oldest first; an append puts every card at the
// bottom, so it walks newest first. Either way the newest post ends up highest. A day that came
// in from the live folder takes each post to its place by ID, as a changed file does.
void PostFeed::loadDay(const QString &dayFolder, Place place, LoadReport &report)
{
    const QStringList listed = store::ListPostFilesOrSkip(dayFolder, report.skipped);
    // Stamped before any file is read: a change from here on is seen by the next update.
    m_watcher->dayLoaded(dayFolder, listed);
    report.conflicts += daywindow::ConflictingCopies(listed);
    const QStringList files = daywindow::WithoutCopies(listed);
    for (qsizetype i = 0; i < files.size(); ++i) {
        const QString &file = place == Place::Bottom ? files.at(files.size() - 1 - i) : files.at(i);
        try {
            if (place == Place::ById)
                showChangedFile(file);
            else
                addPostCard(file, place == Place::Bottom);
        } catch (const std::exception &e) {
            // One unreadable post must not hide the rest of the timeline.
            report.skipped.append(errors::FileFailure(file, e));
        }
    }
}

// Builds the card of a post file unless the search rejects it, its name holds no post ID, or
// its post is shown already (a sync copy such as "<ID> (2).txt", or a day that a new day
// folder made one older). The post is read before anything is built, so a failed read leaves
// no half-built card behind.
PostCard *PostFeed::addPostCard(const QString &postFile, bool append)
{
    if (!store::MatchesSearch(m_searchText, postFile))
        return nullptr;
    const QString id = newCardId(postFile);
    if (id.isEmpty())
        return nullptr;
    PostCard *card = makeCard(postFile, id, store::ReadPostText(postFile));
    m_timeline->addCard(card, append);
    return card;
}

PostCard *PostFeed::addNewPost(const QString &postFile, const QStringList &lines)
{
    const QString id = newCardId(postFile);
    if (id.isEmpty() || !store::LinesMatchSearch(m_searchText, lines))
        return nullptr;
    PostCard *card = makeCard(postFile, id, store::PostTextOf(lines));
    m_timeline->addCard(card, false);
    return card;
}

// The post ID of a file that may get a card: one its name holds, not shown yet; else nothing.
QString PostFeed::newCardId(const QString &postFile) const
{
    const QString id = store::PostIdOfFile(postFile);
    return store::IsPostId(id) && !m_timeline->card(id) ? id : QString();
}

// The card of a post file, fitted and not yet placed.
PostCard *PostFeed::makeCard(const QString &postFile, const QString &id, const QString &text)
{
    PostCard *card = m_timeline->newCard(id, text, store::DateTextOf(id));
    card->setFile(postFile);
    m_timeline->fitCard(card);
    return card;
}

void PostFeed::showFileNow(PostCard *card)
{
    const QString postFile = fileOf(card);
    if (!QFileInfo::exists(postFile)) {
        m_timeline->removeCard(card);
        return;
    }
    m_timeline->setCardText(card, store::ReadPostText(postFile));
}

void PostFeed::showRestored(const QString &postFile)
{
    m_watcher->ownWrite(postFile);
    // A day not loaded shows its posts when load-more reaches it.
    if (m_watcher->isLoaded(QFileInfo(postFile).path()))
        showChangedFile(postFile);
}

QString PostFeed::fileOf(const PostCard *card) const
{
    return card->file().isEmpty() ? store::PostFileOf(m_postDir, card->postId()) : card->file();
}

void PostFeed::watchPostDir()
{
    m_watcher->watchPostDir();
}

void PostFeed::hold(const QString &postId)
{
    m_heldId = postId;
    m_watcher->hold(postId);
}

void PostFeed::release()
{
    m_heldId.clear();
    m_watcher->release();
}

// What other programs (a sync engine, a script, another copy of this program) added, changed or
// removed shows without a reload. The cost of an update follows the files that changed, never
// the cards shown.
void PostFeed::folderChanged(const QList<PostWatcher::DayChange> &days, const QStringList &newDays)
{
    const Timeline::Batch batch(m_timeline);
    LoadReport found;
    for (const PostWatcher::DayChange &day : days)
        applyDayChange(day, found);
    // A fresh start would show no more than the day window of new days. A day folder that has
    // come newer than every loaded one is loaded at the top; the load-more button goes on with
    // the folder after the oldest one shown.
    const qsizetype take = std::min<qsizetype>(newDays.size(), std::max<qint64>(0, qint64(m_dayWindow) + 1));
    for (const QString &dayFolder : newDays.last(take)) {
        ++m_loadedDays;
        loadDay(dayFolder, Place::ById, found);
    }
    report(found);
}

// Every post ID whose files changed gets what a load of the folder would give it: the card of
// the file that stands for the ID, or no card when none is left. The card held for an edit and
// the card shrinking away are left alone; the edit shows what changed once it ends.
void PostFeed::applyDayChange(const PostWatcher::DayChange &day, LoadReport &report)
{
    QStringList touched;
    for (const QStringList *names : {&day.changes.added, &day.changes.changed})
        for (const QString &name : *names)
            touched.append(day.folder + u'/' + name);
    report.conflicts += daywindow::ConflictingCopies(day.listed, touched);

    QHash<QString, QString> standing;
    for (const QString &file : daywindow::WithoutCopies(day.listed)) {
        const QString id = store::PostIdOfFile(file);
        if (!standing.contains(id))
            standing.insert(id, file);
    }
    QStringList ids;
    for (const QStringList *names : {&day.changes.added, &day.changes.changed, &day.changes.removed})
        for (const QString &name : *names)
            ids.append(store::PostIdOfFile(name));
    ids.removeDuplicates();

    for (const QString &id : std::as_const(ids)) {
        if (!store::IsPostId(id) || id == m_heldId)
            continue;
        PostCard *card = m_timeline->card(id);
        if (card && card == m_timeline->actions()->shrinking())
            continue;
        const QString file = standing.value(id);
        try {
            if (!file.isEmpty())
                showChangedFile(file);
            else if (card)
                m_timeline->removeCard(card);
        } catch (const std::exception &e) {
            report.skipped.append(errors::FileFailure(file, e));
        }
    }
}

// A file that is new gets its card in its place by ID, when it matches the search; a shown one
// shows its new text.
void PostFeed::showChangedFile(const QString &postFile)
{
    if (PostCard *card = m_timeline->card(store::PostIdOfFile(postFile))) {
        const QString text = store::ReadPostText(postFile);
        if (cardheight::CardLines(text).join(u'\n') != card->text())
            m_timeline->setCardText(card, text);
        return;
    }
    if (!store::MatchesSearch(m_searchText, postFile))
        return;
    if (const QString id = newCardId(postFile); !id.isEmpty())
        m_timeline->insertCard(makeCard(postFile, id, store::ReadPostText(postFile)));
}

void PostFeed::report(const LoadReport &found) const
{
    if (!found.skipped.isEmpty())
        m_platform.showError(errors::SkippedFiles(found.skipped));
    if (!found.conflicts.isEmpty())
        m_platform.showError(errors::ConflictingCopies(found.conflicts));
}
