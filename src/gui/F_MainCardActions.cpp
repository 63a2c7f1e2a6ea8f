// The main window's card actions: the hover buttons, editing a post in place, and deleting it.
#include "F_Main.h"

#include "CardActions.h"
#include "PostCard.h"
#include "Timeline.h"
#include "store.h"

#include <QAction>
#include <QFileInfo>
#include <QFrame>
#include <QPlainTextEdit>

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
    // Written first: when the write fails, the edit stays open with the typed text.
    SaveEdit(card);
    leaveEditMode();
    FitCardHeight(card);
}

void TFrm_Main::startEdit(PostCard *card)
{
    actions()->beginEdit(card);
    m_pnlTop->setEnabled(false);
    m_state.EditMode = true;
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
    if (m_itmDelCheck->isChecked() && !m_platform.confirmDelete(QStringLiteral("ポストを削除します。よろしいですか？")))
        return;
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

void TFrm_Main::openLink(const QUrl &url)
{
    if (m_platform.openUrl)
        m_platform.openUrl(url);
}
