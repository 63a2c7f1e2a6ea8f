// The main window's card actions: the hover buttons, editing a post in place, and deleting it.
#include "F_Main.h"

#include "PostCard.h"
#include "Timeline.h"
#include "memotext.h"
#include "store.h"

#include <QAction>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPropertyAnimation>
#include <QToolButton>

// Freeing a card frees everything placed on it, so the buttons and the edit memo go home first:
// from the given card, or from wherever they are.
void TFrm_Main::sharedControlsHome(const QWidget *from)
{
    if (!from || m_timeline->actionCard() == from)
        m_timeline->actionsHome();
    if (!from || m_memoEdt->parentWidget() == from) {
        m_memoEdt->setParent(m_pnlTop);
        m_memoEdt->hide();
    }
}

// The card the actions work on: the one that holds the buttons. None while a card shrinks
// away: the card below slides up under the pointer and takes the buttons, and an action begun
// there would meet the end of the deletion half done.
PostCard *TFrm_Main::actionCard() const
{
    return m_deleting ? nullptr : m_timeline->actionCard();
}

void TFrm_Main::Pnl_PostMouseEnter(PostCard *card)
{
    if (m_state.EditMode)
        return;
    m_timeline->showActionsOn(card);
    m_memoEdt->setParent(card);
    m_memoEdt->hide();
}

void TFrm_Main::Pnl_PostMouseLeave()
{
    if (m_state.EditMode)
        return;
    m_timeline->hideActions();
}

void TFrm_Main::Btn_Edt_PostClick()
{
    PostCard *card = actionCard();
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
    const QLabel *label = card->textLabel();
    m_memoEdt->setParent(card);
    m_memoEdt->setFixedHeight(label->height() + 5);
    m_memoEdt->setGeometry(label->x() - 5, label->y() - 5, label->width() + 10, label->height() + 5);
    // The whole post, also where the card shows it shortened.
    memotext::SetText(m_memoEdt, card->text());
    m_memoEdt->show();
    m_memoEdt->setFocus();
    card->textLabel()->hide();
    m_timeline->setActionsEditing(true);
    m_pnlTop->setEnabled(false);
    m_state.EditMode = true;
}

void TFrm_Main::SaveEdit(PostCard *card)
{
    const QString text = memotext::Text(m_memoEdt);
    store::WritePost(store::PostFileOf(m_state.PostDir, card->postId()), text.split(u'\n'));
    card->setText(text);
}

// Back to browsing, as after a save or a cancel; the memo keeps its text until the next edit.
void TFrm_Main::leaveEditMode()
{
    m_timeline->setActionsEditing(false);
    m_state.EditMode = false;
    m_memoEdt->hide();
    m_pnlTop->setEnabled(true);
    if (auto *card = qobject_cast<PostCard *>(m_memoEdt->parentWidget()))
        card->textLabel()->show();
}

void TFrm_Main::PostDblClick()
{
    Btn_Edt_PostClick();
    m_memoEdt->selectAll();
}

void TFrm_Main::Btn_Del_PostClick()
{
    PostCard *card = actionCard();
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
    m_deleting = card;
    m_anmDelete->setTargetObject(card);
    m_anmDelete->setStartValue(card->height());
    m_anmDelete->start();
}

void TFrm_Main::Anm_DeleteFinish()
{
    PostCard *card = m_deleting;
    m_deleting = nullptr;
    m_anmDelete->setTargetObject(nullptr);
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
    sharedControlsHome(card);
    if (m_anmPost->targetObject() == card) {
        m_anmPost->stop();
        m_anmPost->setTargetObject(nullptr);
    }
    m_timeline->removeCard(card);
}
