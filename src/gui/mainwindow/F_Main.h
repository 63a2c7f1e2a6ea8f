// The main window: the compose panel, the search bar and the timeline of post cards.
#pragma once

#include "colorscheme.h"
#include "platform.h"

#include <QMainWindow>
#include <QStringList>

class CardActions;
class ColorSchemeMenu;
class PostCard;
class PostEditor;
class PostFeed;
class TrayIcon;
class TFrm_Viewer;
class DraftAutosave;
class Timeline;
class WindowPlacement;
class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPropertyAnimation;
class QPushButton;
class QToolButton;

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

signals:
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
    void layoutTopPanel();
    void reload();
    QString writePost(const QStringList &lines);
    void showNewPost(const QString &postFile, const QStringList &lines);
    void restoreKeptEdit();
    bool postDirMissing() const;
    bool mayPostToFolder();
    void updateNotice();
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
    DraftAutosave *m_autosave = nullptr;
    bool m_endingUnasked = false;
    // The edit in progress started from a text another program wrote after the card showed it.
    bool m_editFromNewerText = false;

    // The design's components: the menu items.
    QAction *m_itmAlwaysTop = nullptr;
    QAction *m_itmDelCheck = nullptr;
    QAction *m_itmSearch = nullptr;
    QAction *m_menuViewer = nullptr;
    QAction *m_menuSelectDir = nullptr;
    // Beside the design's: the tray and its menu item.
    QAction *m_itmCloseToTray = nullptr;
    TrayIcon *m_tray = nullptr;
    ColorSchemeMenu *m_colorSchemes = nullptr;

    // The design's components: the compose panel, with the edit memo and the animations that
    // the timeline's card actions move between cards.
    QFrame *m_pnlTop = nullptr;
    QLabel *m_lblNotice = nullptr;
    QPlainTextEdit *m_memoPost = nullptr;
    QLabel *m_lblCount = nullptr;
    QPushButton *m_btnPost = nullptr;
    QPlainTextEdit *m_memoTmp = nullptr;
    QPlainTextEdit *m_memoEdt = nullptr;
    QPropertyAnimation *m_anmPost = nullptr;
    QPropertyAnimation *m_anmDelete = nullptr;

    // The design's components: the search bar.
    QFrame *m_pnlSearch = nullptr;
    QToolButton *m_btnSearchClose = nullptr;
    QLineEdit *m_editSearch = nullptr;
    QPushButton *m_btnSearch = nullptr;
    QPushButton *m_btnSearchAll = nullptr;

    // The design's components: the timeline (Box_Post, holding the cards and the card
    // actions) and the viewer, made on first use.
    Timeline *m_timeline = nullptr;
    PostFeed *m_feed = nullptr;
    PostEditor *m_editor = nullptr;
    TFrm_Viewer *m_frmViewer = nullptr;
};
