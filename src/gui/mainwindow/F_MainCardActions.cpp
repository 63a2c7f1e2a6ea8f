// The main window's card handlers: the buttons that visit the cards, editing a post in place and
// deleting it. The timeline's card actions are the widgets, the post editor writes the files.
#include "F_Main.h"

#include "cardactions.h"
#include "postcard.h"
#include "posteditor.h"
#include "tags.h"
#include "timeline.h"

#include <QPlainTextEdit>

CardActions *TFrm_Main::actions() const
{
    return m_timeline->actions();
}

void TFrm_Main::Pnl_PostMouseEnter(PostCard *card)
{
    actions()->pointAt(card);
}

void TFrm_Main::Pnl_PostMouseLeave()
{
    actions()->pointAway();
}

void TFrm_Main::Btn_Edt_PostClick()
{
    m_editor->editOrSave();
}

void TFrm_Main::PostDblClick()
{
    m_editor->editOrSave();
    m_memoEdt->selectAll();
}

void TFrm_Main::Btn_Del_PostClick()
{
    m_editor->cancelOrDelete();
}

void TFrm_Main::Anm_DeleteFinish()
{
    m_editor->deleteShrunk();
}

void TFrm_Main::openLink(const QUrl &url)
{
    // A tag on a card leads to every post that carries it.
    if (const QString text = url.toString(); tags::IsTag(text))
        return searchAllDays(u'#' + text.mid(1));
    if (m_platform.openUrl)
        m_platform.openUrl(url);
}
