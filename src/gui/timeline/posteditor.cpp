#include "posteditor.h"

#include "cardactions.h"
#include "draftautosave.h"
#include "guard.h"
#include "memotext.h"
#include "platform.h"
#include "postcard.h"
#include "postfeed.h"
#include "postwatch.h"
#include "settings.h"
#include "store.h"
#include "timeline.h"
#include "trashdelete.h"

#include <QFileInfo>
#include <QPlainTextEdit>
#include <QPointer>

#include <utility>

PostEditor::PostEditor(Timeline *timeline, PostFeed *feed, const Platform &platform,
                       std::function<QString(const QStringList &lines)> writeNewPost, QObject *parent)
    : QObject(parent), m_timeline(timeline), m_feed(feed), m_platform(platform), m_writeNewPost(std::move(writeNewPost))
{
    // An edit is kept aside as the draft is, so that a killed program loses at most the last
    // seconds of it; the next start offers it again.
    m_autosave = new DraftAutosave(
        m_timeline->actions()->editMemo(),
        [this](const QStringList &lines) {
            if (const PostCard *card = m_timeline->actions()->edited())
                settings::WriteKeptEdit(settingsPath(), card->postId(), lines);
        },
        m_platform.showError);
}

QString PostEditor::settingsPath() const
{
    return m_platform.settingsFile();
}

bool PostEditor::isEditing() const
{
    return m_timeline->actions()->isEditing();
}

void PostEditor::editOrSave()
{
    PostCard *card = m_timeline->actions()->target();
    if (!card)
        return;
    if (!isEditing()) {
        startEdit(card);
        return;
    }
    saveEditedCard(card);
}

// The edit starts from the file as it is, never from a card that has not caught up with it (a
// write no notification has told yet, or a folder nobody watches): the card's bytes are what the
// save compares with.
void PostEditor::startEdit(PostCard *card)
{
    const QByteArray shown = card->sourceBytes();
    const QPointer<PostCard> edited = card;
    m_feed->checkNow();
    if (edited && changedSince(edited, edited->sourceBytes()))
        m_feed->showFileNow(edited);
    // Gone with its file.
    if (!edited)
        return;
    // The card keeps its memo and its text while another program changes its file.
    m_feed->hold(card->postId());
    m_timeline->actions()->beginEdit(card);
    // The post's own text is nothing to keep aside; what is typed from here on is.
    m_autosave->markSaved();
    emit editingChanged(true);
    if (card->sourceBytes() != shown)
        emit startedFromNewerText();
}

// Written first: when the write fails, the edit stays open with the typed text. A file that
// another program changed meanwhile is not overwritten unasked. False: back to editing.
bool PostEditor::saveEditedCard(PostCard *card)
{
    if (changedSince(card, card->sourceBytes())) {
        const int choice = m_platform.ask(
            QStringLiteral("このポストは編集中に他のプログラムによって変更されました。"),
            {QStringLiteral("上書きする"), QStringLiteral("新しいポストとして保存"), QStringLiteral("編集に戻る")}, 2);
        if (choice == 1) {
            saveAsNewPost(card);
            return true;
        }
        if (choice != 0)
            return false;
    }
    saveEdit(card);
    leaveEditMode();
    m_timeline->fitCard(card);
    return true;
}

void PostEditor::saveEdit(PostCard *card)
{
    const QString text = m_timeline->actions()->editedText();
    const QString postFile = m_feed->fileOf(card);
    const QStringList lines = text.split(u'\n');
    store::WritePost(postFile, lines);
    m_feed->wrote(postFile);
    card->setText(text);
    card->setSourceBytes(store::PostBytesOf(postFile, lines));
}

// The edited text becomes a post of its own, made as the post button makes one; the file that
// changed stays as the other program left it, and the card shows it so.
void PostEditor::saveAsNewPost(PostCard *card)
{
    const QStringList lines = m_timeline->actions()->editedText().split(u'\n');
    const QString postFile = m_writeNewPost(lines);
    leaveEditMode();
    const QPointer<PostCard> edited = card;
    emit postedAsNew(postFile, lines);
    if (edited)
        m_feed->showFileNow(edited);
}

// Whether the card's file no longer holds the bytes shown; a file gone or unreadable counts.
bool PostEditor::changedSince(const PostCard *card, const QByteArray &shown) const
{
    return postwatch::BytesIfAny(m_feed->fileOf(card), store::MaxPostFileBytes) != shown;
}

// A file that cannot be read has nothing to compare; the delete then meets it as it is.
bool PostEditor::changedSinceShown(const PostCard *card) const
{
    const std::optional<QByteArray> now = postwatch::BytesIfAny(m_feed->fileOf(card), store::MaxPostFileBytes);
    return now && *now != card->sourceBytes();
}

// Back to browsing, as after a save or a cancel. An edit kept aside is settled then; a
// Settings.ini that cannot be read is reported, and the edit has ended either way.
void PostEditor::leaveEditMode()
{
    m_timeline->actions()->endEdit();
    m_autosave->stop();
    emit editingChanged(false);
    Guarded(m_platform, [this] { settings::RemoveKeptEdit(settingsPath()); });
    // What changed meanwhile shows now.
    m_feed->release();
}

void PostEditor::drop()
{
    if (isEditing())
        leaveEditMode();
}

void PostEditor::cancelOrDelete()
{
    PostCard *card = m_timeline->actions()->target();
    if (!card)
        return;
    if (isEditing()) {
        leaveEditMode();
        // The card grew with the edit; it takes its text's height again.
        m_timeline->fitCard(card);
        return;
    }
    // The file is compared with what the card shows, which a card not caught up yet (a write
    // nobody has told of, a folder nobody watches) may no longer be.
    const QPointer<PostCard> deleted = card;
    if (changedSinceShown(card)) {
        // This question stands in for the confirmation: it asks the same, with the reason to
        // look twice.
        const int answer = m_platform.ask(
            QStringLiteral("このポストは表示した後に他のプログラムによって変更されました。削除しますか？"),
            {QStringLiteral("削除する"), QStringLiteral("キャンセル")}, 1);
        if (answer != 0) {
            // Kept: the card shows what the other program wrote.
            if (deleted)
                m_feed->showFileNow(deleted);
            return;
        }
    } else if (m_confirmDelete && !m_platform.confirmDelete(QStringLiteral("ポストを削除します。よろしいですか？"))) {
        return;
    }
    if (!deleted)
        return;
    m_timeline->actions()->shrink(deleted);
    // The other cards catch up before the file goes; the one shrinking away is left as it is.
    m_feed->checkNow();
}

void PostEditor::deleteShrunk()
{
    PostCard *card = m_timeline->actions()->takeShrunk();
    if (!card)
        return;
    const QString postFile = m_feed->fileOf(card);
    trashdelete::Result result{trashdelete::Outcome::Deleted, {}};
    try {
        result = trashdelete::DeletePost(m_platform, postFile);
    } catch (const std::exception &) {
        // A post that another program or a sync removed is gone either way. One that stays
        // keeps its card, back at its height.
        if (QFileInfo::exists(postFile) || QFileInfo(postFile).isSymLink()) {
            m_timeline->fitCard(card);
            throw;
        }
    }
    if (result.outcome == trashdelete::Outcome::Kept) {
        m_timeline->fitCard(card);
        return;
    }
    m_feed->fileRemoved(postFile);
    m_timeline->removeCard(card);
    if (result.outcome == trashdelete::Outcome::Trashed)
        emit trashed(result.entry);
}

bool PostEditor::settleBeforeClose()
{
    PostCard *card = m_timeline->actions()->edited();
    if (!card)
        return true;
    const int answer =
        m_platform.ask(QStringLiteral("編集中のポストがあります。保存しますか?"),
                       {QStringLiteral("保存"), QStringLiteral("保存しない"), QStringLiteral("キャンセル")}, 2);
    if (answer == 0) {
        try {
            return saveEditedCard(card);
        } catch (const std::exception &e) {
            m_platform.showError(QString::fromUtf8(e.what()));
            return false;
        }
    }
    if (answer == 1) {
        leaveEditMode();
        m_timeline->fitCard(card);
        return true;
    }
    return false;
}

std::optional<PostEditor::KeptEdit> PostEditor::takeForEnd()
{
    std::optional<KeptEdit> kept;
    if (const PostCard *card = isEditing() ? m_timeline->actions()->edited() : nullptr)
        kept = KeptEdit{card->postId(), memotext::Lines(m_timeline->actions()->editMemo())};
    m_autosave->stop();
    return kept;
}

void PostEditor::restoreKept(const std::function<void(const KeptEdit &kept)> &noCard)
{
    const std::optional<KeptEdit> kept = std::exchange(m_kept, std::nullopt);
    if (!kept || kept->postId.isEmpty())
        return;
    m_feed->finishStart();
    if (PostCard *card = m_timeline->card(kept->postId); card && !isEditing()) {
        m_timeline->actions()->showOn(card);
        startEdit(card);
        QPlainTextEdit *memo = m_timeline->actions()->editMemo();
        memotext::SetText(memo, kept->lines.join(u'\n'));
        memo->moveCursor(QTextCursor::End);
    } else {
        noCard(*kept);
    }
    settings::RemoveKeptEdit(settingsPath());
}
