// The main window: the compose panel, the search bar and the timeline of post cards.
#pragma once

#include "platform.h"

#include <QMainWindow>
#include <QPointer>
#include <QStringList>

class PostCard;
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
    // Read by the viewer through a callback, so a changed folder is seen on its next fill. If the
    // settings cannot be read, FormCreate falls back to the exe folder plus "/Posts".
    QString PostDir;
    // Btn_Load_00000000000000Click adds 10 and caps the sum at the qint32 maximum, computed in 64
    // bits so a stored value near that top cannot wrap.
    qint32 DayWindow = 10;
    // FormShow resets this to 0. loadFolders adds one for each step daywindow::LoadSteps returns,
    // including the negative step that ends the loop.
    qint32 LoadedDays = 0;
    // AddPostCard builds no card for a file that store::MatchesSearch rejects with this text.
    QString SearchText;
    // While true, hovering leaves the action buttons where they are and Pnl_Top is disabled. The
    // delete button then cancels the edit instead of deleting.
    bool EditMode = false;
    // FormCreate measures a two-line label against a one-line one. For example, heights of 38 and
    // 22 give 16.
    float LineHeight = 0;
};

class TFrm_Main : public QMainWindow
{
    Q_OBJECT

public:
    explicit TFrm_Main(Platform platform, QWidget *parent = nullptr);

    const MainState &state() const { return m_state; }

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
    void Btn_SearchAllClick();
    void Menu_SelectDirClick();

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
    TFrm_Viewer *viewer();

    Platform m_platform;
    MainState m_state;
    // Set on the first showEvent, so the frame fit and FormShow run only once.
    bool m_shown = false;
    // FormCreate collects errors here before any window exists. FormShow shows them, then clears
    // the list.
    QStringList m_startErrors;
    WindowPlacement *m_placement = nullptr;
    DraftAutosave *m_autosave = nullptr;
    // The card that is shrinking away; it takes no further action.
    QPointer<PostCard> m_deleting;

    QAction *m_itmAlwaysTop = nullptr;
    QAction *m_itmDelCheck = nullptr;
    QAction *m_itmSearch = nullptr;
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
    QPushButton *m_btnSearchAll = nullptr;

    Timeline *m_timeline = nullptr;
    QLabel *m_lblTmp = nullptr;
    // Created on the first Menu_ViewerClick as a child of this window, then reused.
    TFrm_Viewer *m_frmViewer = nullptr;
};
