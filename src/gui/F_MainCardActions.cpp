// The main window's card actions: the hover buttons, editing a post in place, and deleting it.
#include "F_Main.h"

#include "CardActions.h"
#include "PostCard.h"
#include "Timeline.h"
#include "cardheight.h"
#include "postwatch.h"
#include "store.h"

#include <QAction>
#include <QFileInfo>
#include <QFrame>
#include <QPlainTextEdit>
#include <QPointer>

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
    if (changedSinceEditBegan(card)) {
        const int choice = m_platform.ask(
            QStringLiteral("このポストは編集中に他のプログラムによって変更されました。"),
            {QStringLiteral("上書きする"), QStringLiteral("新しいポストとして保存"), QStringLiteral("編集に戻る")});
        if (choice == 1) {
            saveAsNewPost(card);
            return;
        }
        if (choice != 0)
            return;
    }
    // Written first: when the write fails, the edit stays open with the typed text.
    SaveEdit(card);
    leaveEditMode();
    FitCardHeight(card);
}

void TFrm_Main::startEdit(PostCard *card)
{
    m_editBytes = postwatch::BytesIfAny(cardFile(card), store::MaxPostFileBytes);
    // The card keeps its memo and its text while another program changes its file.
    m_watcher->hold(card->postId());
    actions()->beginEdit(card);
    m_pnlTop->setEnabled(false);
    m_state.EditMode = true;
}

QString TFrm_Main::cardFile(const PostCard *card) const
{
    return store::PostFileOf(m_state.PostDir, card->postId());
}

bool TFrm_Main::changedSinceEditBegan(const PostCard *card) const
{
    return postwatch::BytesIfAny(cardFile(card), store::MaxPostFileBytes) != m_editBytes;
}

// A file that cannot be read has nothing to compare; the delete then meets it as it is.
bool TFrm_Main::changedSinceShown(const PostCard *card) const
{
    try {
        return cardheight::CardLines(store::ReadPostText(cardFile(card))).join(u'\n') != card->text();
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
    const QString postFile = cardFile(card);
    if (!QFileInfo::exists(postFile)) {
        m_timeline->removeCard(card);
        return;
    }
    m_timeline->setCardText(card, store::ReadPostText(postFile));
}

void TFrm_Main::SaveEdit(PostCard *card)
{
    const QString text = actions()->editedText();
    store::WritePost(store::PostFileOf(m_state.PostDir, card->postId()), text.split(u'\n'));
    card->setText(text);
}

// Back to browsing, as after a save or a cancel.
void TFrm_Main::leaveEditMode()
{
    actions()->endEdit();
    m_state.EditMode = false;
    m_pnlTop->setEnabled(true);
    // What changed meanwhile shows now.
    m_watcher->release();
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
        return;
    }
    if (changedSinceShown(card)) {
        // This question stands in for the confirmation: it asks the same, with the reason to
        // look twice.
        if (m_platform.ask(
                QStringLiteral("このポストは表示した後に他のプログラムによって変更されました。削除しますか？"),
                {QStringLiteral("削除する"), QStringLiteral("キャンセル")}) != 0)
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
    const QString postFile = store::PostFileOf(m_state.PostDir, card->postId());
    try {
        store::DeletePost(m_state.PostDir, card->postId());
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
