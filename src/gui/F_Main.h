// The main window: the compose panel, the search bar and the timeline of post cards.
#pragma once

#include "platform.h"

#include <QMainWindow>
#include <QPointer>
#include <QStringList>

class PostCard;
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

    const MainState &state() const { return m_state; }

    // What a later start of the program, a desktop shortcut or the tray asks of the window.
    void showAndRaise(); // shown, no longer minimised, in front
    void toggle();       // hidden when it is the active window, else shown and in front
    void showNew();      // shown and in front, with the compose memo focused
    // A post made from outside (the command line), written and shown as the post button does,
    // the compose memo left as it is. Returns the post file; fails with the message the error
    // dialog would show.
    QString postLines(const QStringList &lines);

signals:
    // The window has closed for good; the program ends.
    void ended();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class tst_Timeline;

    void setupMenu();
    void setupTopPanel();
    void setupSearchPanel();
    void setupTimeline();
    void setupLook();
    void setupKeys();
    void layoutTopPanel();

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
    void Itm_SearchClick();
    void Btn_SearchClick();
    void Btn_Search_CloseClick();
    void Menu_SelectDirClick();

    QString writePost(const QStringList &lines);
    void showNewPost(const QString &postFile);
    void LoadDays(bool append);
    void loadFolders(const QStringList &folders, bool append);
    void LoadDay(const QString &dayFolder, bool append, QStringList &skipped, QStringList &conflicts);
    PostCard *AddPostCard(const QString &postFile, bool append);
    void FitCardHeight(PostCard *card);
    void ClearPosts();
    void reload();
    void SaveEdit(PostCard *card);
    void AnimateDelete(PostCard *card);
    PostCard *actionCard() const;
    void startEdit(PostCard *card);
    void leaveEditMode();
    void sharedControlsHome(const QWidget *from = nullptr);

    QString settingsPath() const;

    Platform m_platform;
    MainState m_state;
    bool m_shown = false;
    QStringList m_startErrors;
    WindowPlacement *m_placement = nullptr;
    DraftAutosave *m_autosave = nullptr;
    // The card that is shrinking away; it takes no further action.
    QPointer<PostCard> m_deleting;

    QAction *m_itmAlwaysTop = nullptr;
    QAction *m_itmDelCheck = nullptr;
    QAction *m_itmSearch = nullptr;
    QAction *m_itmCloseToTray = nullptr;
    TrayIcon *m_tray = nullptr;
    QAction *m_menuViewer = nullptr;
    QAction *m_menuSelectDir = nullptr;

    QFrame *m_pnlTop = nullptr;
    QPlainTextEdit *m_memoPost = nullptr;
    QLabel *m_lblCount = nullptr;
    QPushButton *m_btnPost = nullptr;
    QPlainTextEdit *m_memoTmp = nullptr;
    QPlainTextEdit *m_memoEdt = nullptr;
    QPropertyAnimation *m_anmPost = nullptr;
    QPropertyAnimation *m_anmDelete = nullptr;

    QFrame *m_pnlSearch = nullptr;
    QToolButton *m_btnSearchClose = nullptr;
    QLineEdit *m_editSearch = nullptr;
    QPushButton *m_btnSearch = nullptr;

    Timeline *m_timeline = nullptr;
    QLabel *m_lblTmp = nullptr;
    TFrm_Viewer *m_frmViewer = nullptr;
};
