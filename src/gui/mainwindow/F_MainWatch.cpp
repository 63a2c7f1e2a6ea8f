// The live post folder: posts that other programs (a sync engine, a script, another copy of this
// program) add, change or remove show in the timeline without a reload. The cost of an update
// follows the files that changed, never the cards shown.
#include "F_Main.h"

#include "cardactions.h"
#include "postcard.h"
#include "timeline.h"
#include "cardheight.h"
#include "daywindow.h"
#include "errors.h"
#include "store.h"

#include <QFileInfo>

#include <algorithm>

void TFrm_Main::postFolderChanged(const QList<PostWatcher::DayChange> &days, const QStringList &newDays)
{
    const Timeline::Batch batch(m_timeline);
    QStringList skipped;
    QStringList conflicts;
    for (const PostWatcher::DayChange &day : days)
        applyDayChange(day, skipped, conflicts);
    // A fresh start would show no more than the day window of new days.
    const qsizetype take = std::min<qsizetype>(newDays.size(), std::max<qint64>(0, qint64(m_state.DayWindow) + 1));
    for (const QString &dayFolder : newDays.last(take))
        loadNewDay(dayFolder, skipped, conflicts);
    if (!skipped.isEmpty())
        m_platform.showError(errors::SkippedFiles(skipped));
    if (!conflicts.isEmpty())
        m_platform.showError(errors::ConflictingCopies(conflicts));
}

// Every post ID whose files changed gets what a load of the folder would give it: the card of
// the file that stands for the ID, or no card when none is left. The card being edited and the
// card shrinking away are left alone; the edit shows what changed once it ends.
void TFrm_Main::applyDayChange(const PostWatcher::DayChange &day, QStringList &skipped, QStringList &conflicts)
{
    QStringList touched;
    for (const QStringList *names : {&day.changes.added, &day.changes.changed})
        for (const QString &name : *names)
            touched.append(day.folder + u'/' + name);
    conflicts += daywindow::ConflictingCopies(day.listed, touched);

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

    const PostCard *edited = m_state.EditMode ? actions()->holder() : nullptr;
    for (const QString &id : std::as_const(ids)) {
        if (!store::IsPostId(id))
            continue;
        PostCard *card = m_timeline->card(id);
        if (card && (card == edited || card == actions()->shrinking()))
            continue;
        const QString file = standing.value(id);
        try {
            if (!file.isEmpty())
                showChangedFile(file);
            else if (card)
                m_timeline->removeCard(card);
        } catch (const std::exception &e) {
            skipped.append(errors::FileFailure(file, e));
        }
    }
}

// A file that is new gets its card in its place by ID, when it matches the search; a shown one
// shows its new text.
void TFrm_Main::showChangedFile(const QString &postFile)
{
    if (PostCard *card = m_timeline->card(store::PostIdOfFile(postFile))) {
        const QString text = store::ReadPostText(postFile);
        if (cardheight::CardLines(text).join(u'\n') != card->text())
            m_timeline->setCardText(card, text);
        return;
    }
    if (PostCard *card = makeCard(postFile))
        m_timeline->insertCard(card);
}

// A day folder that has come newer than every loaded one is loaded at the top, as a fresh start
// would; the load-more button goes on with the folder after the oldest one shown.
void TFrm_Main::loadNewDay(const QString &dayFolder, QStringList &skipped, QStringList &conflicts)
{
    ++m_state.LoadedDays;
    const QStringList listed = store::ListPostFilesOrSkip(dayFolder, skipped);
    m_watcher->dayLoaded(dayFolder, listed);
    conflicts += daywindow::ConflictingCopies(listed);
    for (const QString &file : daywindow::WithoutCopies(listed)) {
        try {
            showChangedFile(file);
        } catch (const std::exception &e) {
            skipped.append(errors::FileFailure(file, e));
        }
    }
}
