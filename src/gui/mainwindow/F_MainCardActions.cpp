// The main window's card actions: the hover buttons, editing a post in place, and deleting it.
#include "F_Main.h"

#include "cardactions.h"
#include "postcard.h"
#include "timeline.h"
#include "cardheight.h"
#include "draftautosave.h"
#include "guard.h"
#include "memotext.h"
#include "postwatch.h"
#include "settings.h"
#include "store.h"

#include <QAction>
#include <QFileInfo>
#include <QFrame>
#include <QPlainTextEdit>
#include <QPointer>

#include <utility>

CardActions *TFrm_Main::actions() const
{
    return m_timeline->actions();
}

void TFrm_Main::Pnl_PostMouseEnter(PostCard *card)
{
    if (!m_state.EditMode)
        actions()->showOn(card);
}

void TFrm_Main::Pnl_PostMouseLeave()
{
    if (!m_state.EditMode)
        actions()->hide();
}

void TFrm_Main::Btn_Edt_PostClick()
{
    PostCard *card = actions()->target();
    if (!card)
        return;
    if (!m_state.EditMode) {
        startEdit(card);
        return;
    }
    saveEditedCard(card);
}

// Written first: when the write fails, the edit stays open with the typed text. A file that
// another program changed meanwhile is not overwritten unasked. False: back to editing.
bool TFrm_Main::saveEditedCard(PostCard *card)
{
    if (changedSinceEditBegan(card)) {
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
    SaveEdit(card);
    leaveEditMode();
    FitCardHeight(card);
    return true;
}

void TFrm_Main::startEdit(PostCard *card)
{
    m_editBytes = postwatch::BytesIfAny(fileOf(card), store::MaxPostFileBytes);
    // The card keeps its memo and its text while another program changes its file.
    m_watcher->hold(card->postId());
    actions()->beginEdit(card);
    // The post's own text is nothing to keep aside; what is typed from here on is.
    m_editAutosave->markSaved();
    m_pnlTop->setEnabled(false);
    m_state.EditMode = true;
}

// The file the card was read from, whatever the case of its name.
QString TFrm_Main::fileOf(const PostCard *card) const
{
    return card->file().isEmpty() ? store::PostFileOf(m_state.PostDir, card->postId()) : card->file();
}

bool TFrm_Main::changedSinceEditBegan(const PostCard *card) const
{
    return postwatch::BytesIfAny(fileOf(card), store::MaxPostFileBytes) != m_editBytes;
}

// A file that cannot be read has nothing to compare; the delete then meets it as it is.
bool TFrm_Main::changedSinceShown(const PostCard *card) const
{
    try {
        return cardheight::CardLines(store::ReadPostText(fileOf(card))).join(u'\n') != card->text();
    } catch (const std::exception &) {
        return false;
    }
}

// The edited text becomes a post of its own, made as the post button makes one; the file that
// changed stays as the other program left it, and the card shows it so.
void TFrm_Main::saveAsNewPost(PostCard *card)
{
    const QString postFile = writePost(actions()->editedText().split(u'\n'));
    leaveEditMode();
    const QPointer<PostCard> edited = card;
    showNewPost(postFile);
    if (edited)
        showFileNow(edited);
}

// The card shows its file as it is now, or goes when the file has gone.
void TFrm_Main::showFileNow(PostCard *card)
{
    const QString postFile = fileOf(card);
    if (!QFileInfo::exists(postFile)) {
        m_timeline->removeCard(card);
        return;
    }
    m_timeline->setCardText(card, store::ReadPostText(postFile));
}

void TFrm_Main::SaveEdit(PostCard *card)
{
    const QString text = actions()->editedText();
    store::WritePost(fileOf(card), text.split(u'\n'));
    card->setText(text);
}

// Back to browsing, as after a save or a cancel.
void TFrm_Main::leaveEditMode()
{
    actions()->endEdit();
    m_editAutosave->stop();
    m_state.EditMode = false;
    m_pnlTop->setEnabled(true);
    forgetKeptEdit();
    // What changed meanwhile shows now.
    m_watcher->release();
}

// An edit kept aside is settled once it is saved or dropped. A Settings.ini that cannot be read
// is reported; the edit itself has ended either way.
void TFrm_Main::forgetKeptEdit()
{
    Guarded(m_platform, [this] { settings::RemoveKeptEdit(settingsPath()); });
}

// A close by the user while a card is edited: true when the window may close. A save that
// fails is shown and keeps the window open in edit mode.
bool TFrm_Main::settleEditBeforeClose()
{
    PostCard *card = actions()->edited();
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
        FitCardHeight(card);
        return true;
    }
    return false;
}

// The edit the last run kept aside: back on its card when the card is shown, otherwise at the end
// of the compose memo, so that nothing typed is lost. Either way it is then out of Settings.ini.
void TFrm_Main::restoreKeptEdit()
{
    const QString id = std::exchange(m_keptEditId, QString());
    const QString text = std::exchange(m_keptEditText, QStringList()).join(u'\n');
    if (id.isEmpty())
        return;
    if (PostCard *card = m_timeline->card(id); card && !m_state.EditMode) {
        actions()->showOn(card);
        startEdit(card);
        memotext::SetText(m_memoEdt, text);
        m_memoEdt->moveCursor(QTextCursor::End);
    } else {
        const QString draft = memotext::Text(m_memoPost);
        memotext::SetText(m_memoPost, draft.isEmpty() ? text : draft + u'\n' + text);
        m_memoPost->moveCursor(QTextCursor::End);
        // On disk as the draft before it leaves the keys it was kept in.
        settings::WriteDraft(settingsPath(), memotext::Lines(m_memoPost));
        m_platform.showError(
            QStringLiteral("編集中だったポスト %1 が見つかりません。編集内容は投稿欄の末尾に移しました。").arg(id));
    }
    settings::RemoveKeptEdit(settingsPath());
}

void TFrm_Main::PostDblClick()
{
    Btn_Edt_PostClick();
    m_memoEdt->selectAll();
}

void TFrm_Main::Btn_Del_PostClick()
{
    PostCard *card = actions()->target();
    if (!card)
        return;
    if (m_state.EditMode) {
        leaveEditMode();
        // The card grew with the edit; it takes its text's height again.
        FitCardHeight(card);
        return;
    }
    if (changedSinceShown(card)) {
        // This question stands in for the confirmation: it asks the same, with the reason to
        // look twice.
        if (m_platform.ask(
                QStringLiteral("このポストは表示した後に他のプログラムによって変更されました。削除しますか？"),
                {QStringLiteral("削除する"), QStringLiteral("キャンセル")}, 1) != 0)
            return;
    } else if (m_itmDelCheck->isChecked() &&
               !m_platform.confirmDelete(QStringLiteral("ポストを削除します。よろしいですか？"))) {
        return;
    }
    AnimateDelete(card);
}

void TFrm_Main::AnimateDelete(PostCard *card)
{
    actions()->shrink(card);
}

void TFrm_Main::Anm_DeleteFinish()
{
    PostCard *card = actions()->takeShrunk();
    if (!card)
        return;
    const QString postFile = fileOf(card);
    try {
        store::DeletePostFile(postFile);
    } catch (const std::exception &) {
        // A post that another program or a sync removed is gone either way. One that stays
        // keeps its card, back at its height.
        if (QFileInfo::exists(postFile) || QFileInfo(postFile).isSymLink()) {
            FitCardHeight(card);
            throw;
        }
    }
    m_timeline->removeCard(card);
}

void TFrm_Main::openLink(const QUrl &url)
{
    if (m_platform.openUrl)
        m_platform.openUrl(url);
}
