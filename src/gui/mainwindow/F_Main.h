// The main window: the compose panel, the search bar and the timeline of post cards.
#pragma once

#include "colorscheme.h"
#include "platform.h"

#include <QMainWindow>
#include <QStringList>

#include <memory>

class CardActions;
class ComposePanel;
class DayFoldersAhead;
class MainMenu;
class PostCard;
class PostEditor;
class PostFeed;
class PostMaker;
class SearchBar;
class TrashUndo;
class TFrm_Viewer;
class Timeline;
class WindowPlacement;
class QPlainTextEdit;
class QPropertyAnimation;

// The state the main window's handlers share.
struct MainState
{
    QString PostDir;
    qint32 DayWindow = 10;
    qint32 LoadedDays = 0;
    QString SearchText;
    bool EditMode = false;
    float LineHeight = 0;
};

class TFrm_Main : public QMainWindow
{
    Q_OBJECT

public:
    explicit TFrm_Main(Platform platform, QWidget *parent = nullptr);

    // The state as the window's parts hold it now.
    const MainState &state() const;

    // What a later start of the program, a desktop shortcut or the tray asks of the window.
    void showAndRaise(); // shown, no longer minimised, in front
    void toggle();       // hidden when it is the active window, else shown and in front
    void showNew();      // shown and in front, with the compose memo focused
    // A post made from outside (the command line), written and shown as the post button does,
    // the compose memo left as it is. Returns the post file; fails with the message the error
    // dialog would show.
    QString postLines(const QStringList &lines);
    // Closes the window for an end nobody can be asked about (a signal, the session ending): an
    // edit in progress is kept aside in Settings.ini rather than written or dropped.
    void endUnasked();
    // Opens the viewer, or brings the open one to the front.
    void openViewer();
    // For the program's own start, before the first show: that show makes only the cards in
    // view and the rest come right after the first paint (or before anything else touches the
    // cards); ahead, the post folder's day folders being listed since before the window was
    // made, stands in for the show's own listing where it is of the folder the settings name.
    // Without this call the first show makes every card of the day window, from its own listing.
    void startSoon(std::unique_ptr<DayFoldersAhead> ahead);
    // A tray is there to hide in: the settings menu offers 閉じるときトレイに格納, and while it is
    // checked the close box hides the window into the tray.
    void addCloseToTray();

signals:
    // The window's first paint is on the screen: what it did not need may come now.
    void firstPainted();
    // The window has closed for good; the program ends.
    void ended();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class tst_Timeline;

    // Handlers of the design's components, named as the design names them.
    void FormCreate();
    void FormShow();
    void FormResize();
    void FormClose();
    void Itm_AlwaysTopClick();
    void Menu_ViewerClick();
    void Btn_Load_00000000000000Click();
    void Memo_PostChangeTracking();
    void Btn_PostClick();
    void Anm_PostFinish();
    void Pnl_PostMouseEnter(PostCard *card);
    void Pnl_PostMouseLeave();
    void Btn_Edt_PostClick();
    void PostDblClick();
    void Btn_Del_PostClick();
    void Anm_DeleteFinish();
    // A link on a card: opened with the desktop; a tag: the viewer over every post with it.
    void openLink(const QUrl &url);
    void Itm_SearchClick();
    void Btn_SearchClick();
    void Btn_Search_CloseClick();
    void Btn_SearchAllClick();
    // The viewer over every day of the folder, narrowed by the filter.
    void searchAllDays(const QString &filter);
    void Menu_SelectDirClick();
    void colorSchemeChosen(colorscheme::Choice choice);

    // The design's methods.
    void ClearPosts();

    // Helpers: building the window from its design (F_MainDesign.cpp) and the steps the
    // handlers share.
    void setupMenu();
    void setupTopPanel();
    void setupSearchPanel();
    void setupTimeline();
    void setupLook();
    void setupKeys();
    void reload();
    void restoreKeptEdit();
    CardActions *actions() const;
    QString settingsPath() const;
    TFrm_Viewer *viewer();
    void closeViewer();
    void afterFirstPaint();

    // The window's own state beside the design's.
    Platform m_platform;
    // Filled from the parts that hold each field whenever state() is asked.
    mutable MainState m_state;
    bool m_shown = false;
    bool m_painted = false;
    QStringList m_startErrors;
    WindowPlacement *m_placement = nullptr;
    bool m_endingUnasked = false;

    // The design's components: the menu items (Itm_AlwaysTop, Itm_DelCheck, Itm_Search,
    // Menu_Viewer, Menu_SelectDir), with Itm_CloseToTray and the colour schemes beside them.
    MainMenu *m_menu = nullptr;
    bool m_hasTray = false;

    // The design's components: the compose panel (Memo_Post, Lbl_Count, Btn_Post), with the edit
    // memo and the animations that the timeline's card actions move between cards.
    ComposePanel *m_pnlTop = nullptr;
    QPlainTextEdit *m_memoTmp = nullptr;
    QPlainTextEdit *m_memoEdt = nullptr;
    QPropertyAnimation *m_anmPost = nullptr;
    QPropertyAnimation *m_anmDelete = nullptr;

    // The design's components: the search bar (Edit_Search, Btn_Search, Btn_SearchAll,
    // Btn_Search_Close).
    SearchBar *m_pnlSearch = nullptr;

    // The design's components: the timeline (Box_Post, holding the cards and the card
    // actions) and the viewer, made on first use.
    Timeline *m_timeline = nullptr;
    PostFeed *m_feed = nullptr;
    PostMaker *m_maker = nullptr;
    PostEditor *m_editor = nullptr;
    // Beside the design's: the undo bar below the timeline and ゴミ箱から戻す.
    TrashUndo *m_trash = nullptr;
    TFrm_Viewer *m_frmViewer = nullptr;
};
