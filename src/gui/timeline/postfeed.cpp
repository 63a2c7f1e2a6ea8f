#include "postfeed.h"

#include "busycursor.h"
#include "cardactions.h"
#include "cardheight.h"
#include "dayfoldersahead.h"
#include "daywindow.h"
#include "errors.h"
#include "guard.h"
#include "postcard.h"
#include "store.h"
#include "timeline.h"
#include "wholefile.h"

#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <iterator>
#include <utility>

PostFeed::PostFeed(Timeline *timeline, const Platform &platform, QObject *parent)
    : QObject(parent), m_timeline(timeline), m_platform(platform), m_watcher(new PostWatcher(this))
{
    ConnectGuarded(m_platform, m_watcher, &PostWatcher::changed, this, &PostFeed::folderChanged);
    ConnectGuarded(m_platform, m_watcher, &PostWatcher::dayFoldersChanged, this, &PostFeed::showRange);
    ConnectGuarded(m_platform, m_watcher, &PostWatcher::postDirAppeared, this, &PostFeed::postDirAppeared);
    ConnectGuarded(m_platform, m_timeline, &Timeline::viewResized, this, &PostFeed::fillView);
}

PostFeed::~PostFeed() = default;

void PostFeed::setDayFoldersAhead(std::unique_ptr<DayFoldersAhead> ahead)
{
    m_dayFoldersAhead = std::move(ahead);
}

// No busy cursor: nothing is on the screen yet, and the cursor's theme would cost the start.
// Every day of the window is listed and watched now, newest first, and its cards are made; with
// the view first, only those that reach the bottom of the timeline.
void PostFeed::loadStart()
{
    const std::unique_ptr<DayFoldersAhead> ahead = std::move(m_dayFoldersAhead);
    const bool listedAhead = ahead && ahead->postDir() == m_postDir;
    QStringList listing = listedAhead ? ahead->listing() : store::ListDayFoldersIfAny(m_postDir);
    watchAnew(listing);
    // Day folders that came or went between that listing and the watch are listed again.
    if (listedAhead && ahead->changedSince()) {
        listing = store::ListDayFoldersIfAny(m_postDir);
        watchAnew(listing);
    }
    LoadReport found;
    const QStringList folders = m_range.start(listing, m_dayWindow);
    for (auto folder = folders.crbegin(); folder != folders.crend(); ++folder) {
        const QStringList day = listDay(*folder, found);
        std::copy(day.crbegin(), day.crend(), std::back_inserter(m_startRest));
    }
    makeStartCards(m_viewFirst, found);
    m_loadedDays = m_range.loadedDays(m_watcher->dayFolders());
    report(found);
}

void PostFeed::finishStart()
{
    continueStart(false);
}

// A window made larger before its first paint (a window manager that fits it to the screen)
// shows cards down to its bottom in that paint already.
void PostFeed::fillView()
{
    if (!m_startRest.isEmpty() && !m_timeline->fillsView())
        continueStart(true);
}

void PostFeed::continueStart(bool toFillView)
{
    if (m_startRest.isEmpty())
        return;
    LoadReport found;
    makeStartCards(toFillView, found);
    report(found);
}

// The next cards of the start below the others: all of them, or those that reach the bottom of
// the view.
void PostFeed::makeStartCards(bool toFillView, LoadReport &report)
{
    {
        const Timeline::Batch batch(m_timeline);
        qsizetype made = 0;
        while (made < m_startRest.size() && !(toFillView && m_timeline->fillsView()))
            showFile(m_startRest.at(made++), Place::Bottom, report);
        m_startRest.remove(0, made);
    }
    restGrowOnNewest();
}

// Built newest first, the start still leaves the grow animation where a load of the days in one
// go leaves it: on the newest card, built last.
void PostFeed::restGrowOnNewest()
{
    if (!m_timeline->cards().isEmpty())
        m_timeline->actions()->restGrowOn(m_timeline->cards().constFirst());
}

void PostFeed::reload()
{
    const BusyCursor busy;
    // Nothing of the last load stays, also when the folder cannot be listed: a missing one is
    // looked for until it is back.
    m_range = {};
    m_loadedDays = 0;
    m_loadedFolders.clear();
    m_watcher->reset(m_postDir, {});
    start(store::ListDayFolders(m_postDir), Place::Top);
}

void PostFeed::loadMore()
{
    finishStart();
    const BusyCursor busy;
    const QStringList listing = store::ListDayFolders(m_postDir);
    const qint32 wider = daywindow::Widened(m_dayWindow);
    const QStringList older = m_range.more(listing, m_dayWindow, wider);
    m_dayWindow = wider;
    loadDays(older, Place::Bottom);
}

void PostFeed::clear()
{
    m_startRest.clear();
    m_timeline->clear();
}

// Watched anew with every start, so that a reload shows what a fresh start would.
void PostFeed::start(const QStringList &listing, Place place)
{
    watchAnew(listing);
    loadDays(m_range.start(listing, m_dayWindow), place);
}

void PostFeed::watchAnew(const QStringList &listing)
{
    m_startRest.clear();
    m_watcher->reset(m_postDir, listing);
    if (!m_heldId.isEmpty())
        m_watcher->hold(m_heldId);
    m_loadedFolders.clear();
}

// The days loaded are counted over the watcher's listing, which every folder loaded joins.
void PostFeed::loadDays(const QStringList &folders, Place place)
{
    const Timeline::Batch batch(m_timeline);
    LoadReport found;
    for (const QString &folder : folders)
        loadDay(folder, place, found);
    m_loadedDays = m_range.loadedDays(m_watcher->dayFolders());
    report(found);
}

// Day folders came or went. Every folder of the range that has no cards yet, also one that came
// between or below the loaded days, is loaded in its place; what goes below the oldest day loaded
// waits for the load-more button.
void PostFeed::showRange(const QStringList &listing)
{
    finishStart();
    const QSet<QString> listed(listing.cbegin(), listing.cend());
    m_loadedFolders.removeIf([&listed](const QString &folder) { return !listed.contains(folder); });
    QStringList unloaded;
    for (const QString &folder : m_range.shown(listing, m_dayWindow)) {
        if (!m_loadedFolders.contains(folder))
            unloaded.append(folder);
    }
    loadDays(unloaded, Place::ById);
}

// A drive mounted again, or the folder made by another program: what a start would show.
void PostFeed::postDirAppeared()
{
    start(store::ListDayFoldersIfAny(m_postDir), Place::ById);
    emit postDirBack();
}

// A folder that cannot be listed and a post that cannot be read are passed over and reported
// once the load ends, as are sync copies whose text differs from the post shown. A day loaded
// on top puts every card on top, so it walks oldest first; an append puts every card at the
// bottom, so it walks newest first. Either way the newest post ends up highest. A day that came
// in from the live folder takes each post to its place by ID, as a changed file does.
void PostFeed::loadDay(const QString &dayFolder, Place place, LoadReport &report)
{
    const QStringList files = listDay(dayFolder, report);
    for (qsizetype i = 0; i < files.size(); ++i)
        showFile(place == Place::Bottom ? files.at(files.size() - 1 - i) : files.at(i), place, report);
}

// The post files of a day folder, oldest first and without the sync copies, which the report
// names where their text differs. The folder counts as loaded from here on.
QStringList PostFeed::listDay(const QString &dayFolder, LoadReport &report)
{
    const QStringList listed = store::ListPostFilesOrSkip(dayFolder, report.skipped);
    // Stamped before any file is read: a change from here on is seen by the next update.
    m_watcher->dayLoaded(dayFolder, listed);
    m_loadedFolders.insert(dayFolder);
    report.conflicts += daywindow::ConflictingCopies(listed);
    return daywindow::WithoutCopies(listed);
}

void PostFeed::showFile(const QString &postFile, Place place, LoadReport &report)
{
    try {
        if (place == Place::ById)
            showChangedFile(postFile);
        else
            addPostCard(postFile, place == Place::Bottom);
    } catch (const std::exception &e) {
        // One unreadable post must not hide the rest of the timeline. A post removed since its
        // folder was listed is no failure: the next update tells its removal.
        if (const QFileInfo info(postFile); info.exists() || info.isSymLink())
            report.skipped.append(errors::FileFailure(postFile, e));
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
    PostCard *card = makeCard(postFile, id, ReadWholeFile(postFile, store::MaxPostFileBytes));
    m_timeline->addCard(card, append);
    return card;
}

// A post into a day folder not loaded (made by the post, or come meanwhile) loads that folder
// with this file alone: what else is in it comes as news at the next update, and a folder
// that holds nothing else gives none.
void PostFeed::wrote(const QString &postFile)
{
    finishStart();
    if (const QString day = store::FolderOf(postFile); !m_loadedFolders.contains(day)) {
        m_watcher->dayLoaded(day, {});
        m_loadedFolders.insert(day);
        m_watcher->ownWrite(postFile);
        showRange(m_watcher->dayFolders());
        return;
    }
    m_watcher->ownWrite(postFile);
}

PostCard *PostFeed::addNewPost(const QString &postFile, const QStringList &lines)
{
    finishStart();
    const QString id = newCardId(postFile);
    if (id.isEmpty() || !store::LinesMatchSearch(m_searchText, lines))
        return nullptr;
    PostCard *card = makeCard(postFile, id, store::PostBytesOf(postFile, lines));
    m_timeline->addCard(card, false);
    return card;
}

// The post ID of a file that may get a card: one its name holds, not shown yet; else nothing.
QString PostFeed::newCardId(const QString &postFile) const
{
    const QString id = store::PostIdOfFile(postFile);
    return store::IsPostId(id) && !m_timeline->card(id) ? id : QString();
}

// The card of a post file's bytes, fitted and not yet placed.
PostCard *PostFeed::makeCard(const QString &postFile, const QString &id, const QByteArray &bytes)
{
    PostCard *card = m_timeline->newCard(id, store::PostTextOf(bytes), store::DateTextOf(id));
    card->setFile(postFile);
    card->setSourceBytes(bytes);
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
    showBytes(card, ReadWholeFile(postFile, store::MaxPostFileBytes));
}

// Refitted only when the text changed: a file rewritten with the same text moves nothing.
void PostFeed::showBytes(PostCard *card, const QByteArray &bytes)
{
    if (bytes == card->sourceBytes())
        return;
    card->setSourceBytes(bytes);
    const QString text = store::PostTextOf(bytes);
    if (cardheight::CardLines(text).join(u'\n') != card->text())
        m_timeline->setCardText(card, text);
}

void PostFeed::showRestored(const QString &postFile)
{
    finishStart();
    m_watcher->ownWrite(postFile);
    // A day not loaded shows its posts when load-more reaches it.
    if (m_watcher->isLoaded(QFileInfo(postFile).path()))
        showChangedFile(postFile);
}

QString PostFeed::fileOf(const PostCard *card) const
{
    return card->file().isEmpty() ? store::PostFileOf(m_postDir, card->postId()) : card->file();
}

void PostFeed::checkNow()
{
    // A window that takes the keyboard is in use: every card of the start is there.
    finishStart();
    m_watcher->checkNow();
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
void PostFeed::folderChanged(const QList<PostWatcher::DayChange> &days)
{
    finishStart();
    const Timeline::Batch batch(m_timeline);
    LoadReport found;
    for (const PostWatcher::DayChange &day : days)
        applyDayChange(day, found);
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
// shows its new text, unless it is being edited.
void PostFeed::showChangedFile(const QString &postFile)
{
    if (PostCard *card = m_timeline->card(store::PostIdOfFile(postFile))) {
        if (card->postId() != m_heldId)
            showBytes(card, ReadWholeFile(postFile, store::MaxPostFileBytes));
        return;
    }
    if (!store::MatchesSearch(m_searchText, postFile))
        return;
    if (const QString id = newCardId(postFile); !id.isEmpty())
        m_timeline->insertCard(makeCard(postFile, id, ReadWholeFile(postFile, store::MaxPostFileBytes)));
}

void PostFeed::report(const LoadReport &found) const
{
    if (!found.skipped.isEmpty())
        m_platform.showError(errors::SkippedFiles(found.skipped));
    if (!found.conflicts.isEmpty())
        m_platform.showError(errors::ConflictingCopies(found.conflicts));
}
