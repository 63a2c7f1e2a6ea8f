/*
 * Sends the undo bar and the ゴミ箱から戻す dialog down one restore path. Each post the editor trashes is
 * pushed onto the bar. The bar's undo and the dialog's request both end in restore(), which
 * renames the file back and shows its card. The dialog is made on first use and kept afterwards.
 */
#include "trashundo.h"

#include "guard.h"
#include "platform.h"
#include "posteditor.h"
#include "postfeed.h"
#include "store.h"
#include "timeline.h"
#include "trashdialog.h"
#include "undobar.h"

#include <QAction>
#include <QBoxLayout>
#include <QMainWindow>
#include <QMenu>

TrashUndo::TrashUndo(QMainWindow *window, QMenu *menu, QBoxLayout *column, Timeline *timeline, PostFeed *feed,
                     PostEditor *editor, const Platform &platform)
    : QObject(window), m_window(window), m_timeline(timeline), m_feed(feed), m_platform(platform),
      m_bar(new UndoBar(window))
{
    column->addWidget(m_bar);
    m_bar->listenForKeyIn(window);
    connect(editor, &PostEditor::trashed, m_bar, &UndoBar::push);
    ConnectGuarded(m_platform, m_bar, &UndoBar::undoRequested, this, &TrashUndo::restore);

    menu->addSeparator();
    QAction *menuTrash = menu->addAction(QStringLiteral("ゴミ箱から戻す…"));
    menuTrash->setObjectName(QStringLiteral("Menu_Trash"));
    ConnectGuarded(m_platform, menuTrash, &QAction::triggered, this, &TrashUndo::openDialog);
}

void TrashUndo::clear()
{
    m_bar->clear();
    if (m_dialog)
        m_dialog->close();
}

// A shown card holds its post ID even where its file is gone: the post comes back beside it.
void TrashUndo::restore(const trash::Entry &entry)
{
    const QString restored =
        trash::Restore(entry, [this](const QString &postId) { return m_timeline->card(postId) != nullptr; });
    m_feed->showRestored(restored);
    // A different post ID means the original time was taken, so the post came back under another
    // time, and the bar says which.
    if (const QString postId = store::PostIdOfFile(restored); postId != store::PostIdOfFile(entry.originalPath))
        m_bar->tell(
            QStringLiteral("同じ時刻のポストがあるため、%1 のポストとして戻しました").arg(store::DateTextOf(postId)));
}

// Beside the window rather than over it: the cards that come back show while it stays open.
void TrashUndo::openDialog()
{
    if (!m_dialog) {
        // The callback reads postDir() at each call, so the list follows whatever folder the feed
        // has at that moment.
        m_dialog = new TrashDialog([this] { return trash::ListPosts(m_feed->postDir()); }, m_window);
        ConnectGuarded(m_platform, m_dialog, &TrashDialog::restoreRequested, this, &TrashUndo::restore);
    }
    // An open dialog is refreshed directly, since show() on a visible widget sends no showEvent.
    if (m_dialog->isVisible())
        m_dialog->refresh();
    else
        m_dialog->show();
    m_dialog->raise();
    m_dialog->activateWindow();
}
