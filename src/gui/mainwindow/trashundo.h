// Deleted posts brought back: the undo bar below the timeline with Ctrl+Z, and ゴミ箱から戻す for
// the posts deleted earlier. Either way the post file is renamed back without
// replacing anything and its card comes back in its place.
#pragma once

#include "trash.h"

#include <QObject>

class PostEditor;
class PostFeed;
class QBoxLayout;
class QMainWindow;
class QMenu;
class Timeline;
class TrashDialog;
class UndoBar;
struct Platform;

class TrashUndo : public QObject
{
    Q_OBJECT

public:
    // The bar goes at the end of column, below the timeline; the menu item at the end of menu,
    // after a line. The platform belongs to the window, which owns all of them.
    TrashUndo(QMainWindow *window, QMenu *menu, QBoxLayout *column, Timeline *timeline, PostFeed *feed,
              PostEditor *editor, const Platform &platform);

    // Another post folder: the posts deleted from the last one are no longer offered.
    void clear();

private:
    void restore(const trash::Entry &entry);
    void openDialog();

    QMainWindow *m_window;
    Timeline *m_timeline;
    PostFeed *m_feed;
    const Platform &m_platform;
    UndoBar *m_bar;
    TrashDialog *m_dialog = nullptr;
};
