// The main window's components with their design values, and the wiring of their events to the
// handlers in F_Main.cpp.
#include "F_Main.h"

#include "cardactions.h"
#include "colorschememenu.h"
#include "guard.h"
#include "keybindings.h"
#include "memotext.h"
#include "noticeaccessible.h"
#include "palettes.h"
#include "platformlimits.h"
#include "postcard.h"
#include "posteditor.h"
#include "postfeed.h"
#include "timeline.h"
#include "trayicon.h"
#include "windowplacement.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <QTimer>
#include <algorithm>
#include <utility>

namespace {

// The compose memo's margin around its text.
constexpr int MemoMargin = 5;

// A button keeps its design size unless its font needs more: the text, half a line of air to
// either side and room for the frame above and below.
QSize fitText(const QAbstractButton *button, QSize design)
{
    const QFontMetrics metrics(button->font());
    return design.expandedTo(QSize(metrics.horizontalAdvance(button->text()) + metrics.height(), metrics.height() + 8));
}

} // namespace

TFrm_Main::TFrm_Main(Platform platform, QWidget *parent) : QMainWindow(parent), m_platform(std::move(platform))
{
    setObjectName(QStringLiteral("Frm_Main"));
    setWindowTitle(QStringLiteral("Nobrisk"));
    resize(280, 480);

    auto *central = new QWidget(this);
    auto *column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    setCentralWidget(central);

    setupMenu();
    setupTopPanel();
    setupSearchPanel();
    setupTimeline();
    // Above the cards while the chosen post folder is missing. Its width follows the window,
    // never the other way round: a long path wraps, and is the tooltip too.
    noticeaccessible::Install();
    m_lblNotice = new QLabel(this);
    m_lblNotice->setObjectName(QStringLiteral("Lbl_Notice"));
    m_lblNotice->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    m_lblNotice->setWordWrap(true);
    m_lblNotice->setContentsMargins(15, 3, 15, 3);
    m_lblNotice->setTextFormat(Qt::PlainText);
    m_lblNotice->hide();
    column->addWidget(m_pnlTop);
    column->addWidget(m_pnlSearch);
    column->addWidget(m_lblNotice);
    platformlimits::Show(column, m_itmAlwaysTop, QGuiApplication::platformName());
    column->addWidget(m_timeline, 1);

    // Kept with its design values; the cards measure with their own font.
    auto *lblTmp = new QLabel(QStringLiteral("幅計算用"), this);
    lblTmp->setObjectName(QStringLiteral("Lbl_TMP"));
    lblTmp->setGeometry(16, 144, 121, 22);
    lblTmp->hide();

    m_placement = new WindowPlacement(this);
    setupLook();
    setupKeys();
    FormCreate();
}

void TFrm_Main::setupMenu()
{
    menuBar()->setObjectName(QStringLiteral("MenuBar1"));
    QMenu *setting = menuBar()->addMenu(QStringLiteral("設定"));
    setting->setObjectName(QStringLiteral("Menu_Setting"));

    m_itmAlwaysTop = setting->addAction(QStringLiteral("常に前面表示"));
    m_itmAlwaysTop->setObjectName(QStringLiteral("Itm_AlwaysTop"));
    m_itmAlwaysTop->setCheckable(true);
    connectGuarded(m_platform, m_itmAlwaysTop, &QAction::triggered, this, &TFrm_Main::Itm_AlwaysTopClick);

    m_itmDelCheck = setting->addAction(QStringLiteral("削除時に確認する"));
    m_itmDelCheck->setObjectName(QStringLiteral("Itm_DelCheck"));
    m_itmDelCheck->setCheckable(true);
    m_itmDelCheck->setChecked(true);

    m_itmSearch = setting->addAction(QStringLiteral("ポスト検索"));
    m_itmSearch->setObjectName(QStringLiteral("Itm_Search"));
    m_itmSearch->setCheckable(true);
    m_itmSearch->setShortcut(QKeySequence::Find);
    m_itmSearch->setShortcutContext(Qt::WindowShortcut);
    connectGuarded(m_platform, m_itmSearch, &QAction::triggered, this, &TFrm_Main::Itm_SearchClick);
    // The menu bar may be hidden by some platforms; the window keeps the shortcut alive.
    addAction(m_itmSearch);

    // Kept in the settings even where no tray is, but on the menu only with one.
    m_itmCloseToTray = new QAction(QStringLiteral("閉じるときトレイに格納"), this);
    m_itmCloseToTray->setObjectName(QStringLiteral("Itm_CloseToTray"));
    m_itmCloseToTray->setCheckable(true);
    if (m_platform.trayAvailable && m_platform.trayAvailable()) {
        m_tray = new TrayIcon(this);
        setting->addAction(m_itmCloseToTray);
    }
    setting->addSeparator();
    m_colorSchemes = new ColorSchemeMenu(setting);
    connectGuarded(m_platform, m_colorSchemes, &ColorSchemeMenu::chosen, this, &TFrm_Main::colorSchemeChosen);

    m_menuViewer = menuBar()->addAction(QStringLiteral("ビューワー"));
    m_menuViewer->setObjectName(QStringLiteral("Menu_Viewer"));
    connectGuarded(m_platform, m_menuViewer, &QAction::triggered, this, &TFrm_Main::Menu_ViewerClick);

    m_menuSelectDir = menuBar()->addAction(QStringLiteral("フォルダ選択"));
    m_menuSelectDir->setObjectName(QStringLiteral("Menu_SelectDir"));
    connectGuarded(m_platform, m_menuSelectDir, &QAction::triggered, this, &TFrm_Main::Menu_SelectDirClick);

    // Every item stays on the bar, whatever the font: none goes behind an overflow button.
    setMinimumWidth(menuBar()->sizeHint().width());
}

void TFrm_Main::setupTopPanel()
{
    m_pnlTop = new QFrame(this);
    m_pnlTop->setObjectName(QStringLiteral("Pnl_Top"));
    m_pnlTop->installEventFilter(this);

    // The design's sizes for the default font; a larger font makes the memo show at least three
    // lines, and the counter and the button as large as their text, the panel growing with them.
    m_memoPost = new QPlainTextEdit(m_pnlTop);
    m_memoPost->setObjectName(QStringLiteral("Memo_Post"));
    m_memoPost->setAccessibleName(QStringLiteral("投稿の入力欄"));
    m_memoPost->document()->setDocumentMargin(MemoMargin);
    const int memoHeight =
        std::max(105, 3 * m_memoPost->fontMetrics().lineSpacing() + 2 * MemoMargin + 2 * m_memoPost->frameWidth());
    m_memoPost->setGeometry(15, 15, 250, memoHeight);
    memotext::FollowLongLines(m_memoPost);

    m_lblCount = new QLabel(QStringLiteral("0 文字"), m_pnlTop);
    m_lblCount->setObjectName(QStringLiteral("Lbl_Count"));
    // Read as its text, 「12 文字」, with what it counts.
    m_lblCount->setAccessibleDescription(QStringLiteral("投稿の文字数"));
    m_lblCount->setGeometry(24, 15 + memoHeight, 96, 22);

    m_btnPost = new QPushButton(QStringLiteral("Post It !"), m_pnlTop);
    m_btnPost->setObjectName(QStringLiteral("Btn_Post"));
    m_btnPost->setAccessibleName(QStringLiteral("投稿"));
    m_btnPost->setFixedSize(fitText(m_btnPost, QSize(81, 38)));
    m_btnPost->move(265 - m_btnPost->width(), 25 + memoHeight);
    m_pnlTop->setFixedHeight(std::max(
        {180, m_btnPost->geometry().bottom() + 1 + 12, m_lblCount->y() + m_lblCount->sizeHint().height() + 12}));
    connectGuarded(m_platform, m_memoPost, &QPlainTextEdit::textChanged, this, &TFrm_Main::Memo_PostChangeTracking);
    connectGuarded(m_platform, m_btnPost, &QPushButton::clicked, this, &TFrm_Main::Btn_PostClick);

    m_memoTmp = new QPlainTextEdit(m_pnlTop);
    m_memoTmp->setObjectName(QStringLiteral("Memo_TMP"));
    m_memoTmp->setGeometry(24, 144, 50, 50);

    m_memoEdt = new QPlainTextEdit(m_pnlTop);
    m_memoEdt->setObjectName(QStringLiteral("Memo_Edt"));
    m_memoEdt->setAccessibleName(QStringLiteral("編集中のポスト"));
    m_memoEdt->setGeometry(80, 144, 50, 50);
    memotext::FollowLongLines(m_memoEdt);

    m_anmPost = new QPropertyAnimation(this);
    m_anmPost->setObjectName(QStringLiteral("Anm_Post"));
    m_anmPost->setPropertyName("fixedHeight");
    m_anmPost->setDuration(300);
    m_anmPost->setStartValue(0);
    m_anmPost->setEndValue(0);
    connectGuarded(m_platform, m_anmPost, &QAbstractAnimation::finished, this, &TFrm_Main::Anm_PostFinish);

    m_anmDelete = new QPropertyAnimation(this);
    m_anmDelete->setObjectName(QStringLiteral("Anm_Delete"));
    m_anmDelete->setPropertyName("fixedHeight");
    m_anmDelete->setDuration(200);
    m_anmDelete->setEndValue(0);
    connectGuarded(m_platform, m_anmDelete, &QAbstractAnimation::finished, this, &TFrm_Main::Anm_DeleteFinish);
}

void TFrm_Main::setupSearchPanel()
{
    m_pnlSearch = new QFrame(this);
    m_pnlSearch->setObjectName(QStringLiteral("Pnl_Search"));
    m_pnlSearch->setAccessibleName(QStringLiteral("検索バー"));
    m_pnlSearch->hide();
    auto *row = new QHBoxLayout(m_pnlSearch);
    row->setContentsMargins(0, 0, 10, 0);
    row->setSpacing(0);

    m_btnSearchClose = new QToolButton(m_pnlSearch);
    m_btnSearchClose->setObjectName(QStringLiteral("Btn_Search_Close"));
    m_btnSearchClose->setText(QStringLiteral("✕"));
    m_btnSearchClose->setAccessibleName(QStringLiteral("検索バーを閉じる"));
    m_btnSearchClose->setFixedWidth(fitText(m_btnSearchClose, QSize(25, 0)).width());
    m_btnSearchClose->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    m_btnSearchClose->setAutoRaise(true);

    m_editSearch = new QLineEdit(m_pnlSearch);
    m_editSearch->setObjectName(QStringLiteral("Edit_Search"));
    m_editSearch->setAccessibleName(QStringLiteral("検索する言葉"));
    m_editSearch->setToolTip(QStringLiteral("検索"));
    m_editSearch->setTextMargins(5, 5, 0, 0);

    m_btnSearch = new QPushButton(QStringLiteral("検索"), m_pnlSearch);
    m_btnSearch->setObjectName(QStringLiteral("Btn_Search"));
    // 34 high with the default font; the bar grows where the edit or the button needs more.
    const QSize searchSize = fitText(m_btnSearch, QSize(64, 34));
    const int barHeight = std::max(searchSize.height(), m_editSearch->sizeHint().height());
    m_btnSearch->setFixedSize(searchSize.width(), barHeight);
    m_pnlSearch->setFixedHeight(barHeight);

    row->addWidget(m_btnSearchClose);
    row->addSpacing(5);
    row->addWidget(m_editSearch, 1);
    row->addSpacing(5);
    row->addWidget(m_btnSearch);
    // The timeline searches its loaded days; this opens the viewer over every day instead.
    m_btnSearchAll = new QPushButton(QStringLiteral("全期間で検索"), m_pnlSearch);
    m_btnSearchAll->setObjectName(QStringLiteral("Btn_SearchAll"));
    m_btnSearchAll->setFixedSize(fitText(m_btnSearchAll, QSize(0, barHeight)).width(), barHeight);
    row->addSpacing(5);
    row->addWidget(m_btnSearchAll);
    connectGuarded(m_platform, m_btnSearch, &QPushButton::clicked, this, &TFrm_Main::Btn_SearchClick);
    connectGuarded(m_platform, m_btnSearchAll, &QPushButton::clicked, this, &TFrm_Main::Btn_SearchAllClick);
    connectGuarded(m_platform, m_btnSearchClose, &QToolButton::clicked, this, &TFrm_Main::Btn_Search_CloseClick);
}

void TFrm_Main::setupTimeline()
{
    m_timeline = new Timeline(this);
    CardActions *actions = m_timeline->actions();
    actions->adopt(m_memoEdt, m_anmPost, m_anmDelete);
    m_timeline->setFocusWhenEmpty(m_memoPost);
    connectGuarded(m_platform, m_timeline->loadButton(), &QPushButton::clicked, this,
                   &TFrm_Main::Btn_Load_00000000000000Click);
    connectGuarded(m_platform, m_timeline, &Timeline::widthChanged, this, &TFrm_Main::FormResize);
    connectGuarded(m_platform, m_timeline, &Timeline::cardEntered, this, &TFrm_Main::Pnl_PostMouseEnter);
    connectGuarded(m_platform, m_timeline, &Timeline::cardDoubleClicked, this, &TFrm_Main::PostDblClick);
    connectGuarded(m_platform, m_timeline, &Timeline::backgroundEntered, this, &TFrm_Main::Pnl_PostMouseLeave);
    connectGuarded(m_platform, m_timeline, &Timeline::linkClicked, this, &TFrm_Main::openLink);
    connectGuarded(m_platform, actions, &CardActions::editRequested, this, &TFrm_Main::Btn_Edt_PostClick);
    connectGuarded(m_platform, actions, &CardActions::deleteRequested, this, &TFrm_Main::Btn_Del_PostClick);
    m_feed = new PostFeed(m_timeline, m_platform, this);
    m_editor = new PostEditor(
        m_timeline, m_feed, m_platform, [this](const QStringList &lines) { return writePost(lines); }, this);
    connect(m_editor, &PostEditor::editingChanged, m_pnlTop, [this](bool editing) {
        m_pnlTop->setEnabled(!editing);
        if (!editing && std::exchange(m_editFromNewerText, false))
            updateNotice();
    });
    connect(m_editor, &PostEditor::startedFromNewerText, this, [this] {
        m_editFromNewerText = true;
        updateNotice();
    });
    connect(m_feed, &PostFeed::postDirBack, this, &TFrm_Main::updateNotice);
    connectGuarded(m_platform, m_editor, &PostEditor::postedAsNew, this, &TFrm_Main::showNewPost);
    connect(m_itmDelCheck, &QAction::toggled, m_editor, &PostEditor::setConfirmDelete);
}

// The look comes from the application palette, which the colour scheme sets: every panel fills
// its background with the window colour, muted texts take the placeholder colour. A style sheet
// on the window would reach every card and make each one costly to create and to hold.
void TFrm_Main::setupLook()
{
    for (QWidget *panel : {static_cast<QWidget *>(this), static_cast<QWidget *>(m_pnlTop),
                           static_cast<QWidget *>(m_pnlSearch), m_timeline->viewport(), m_timeline->widget()}) {
        panel->setBackgroundRole(QPalette::Window);
        panel->setAutoFillBackground(true);
    }
    m_lblCount->setForegroundRole(QPalette::PlaceholderText);
    palettes::MuteButtonText(m_timeline->actions()->editButton());
    palettes::MuteButtonText(m_timeline->actions()->deleteButton());
    palettes::Follow(
        m_btnPost, [](QWidget *button) { button->setStyleSheet(palettes::RoundButtonStyle(QApplication::palette())); });
}

// Ctrl+Enter posts and saves, Escape cancels an edit or closes the search bar, Enter searches,
// Ctrl+Q closes the window. Tab types a tab into a memo (notes may hold tabs); Ctrl+Tab leaves it,
// from the compose memo for the top card, where the card keys go on (see Timeline).
void TFrm_Main::setupKeys()
{
    auto *keys = new KeyBindings(this);
    const auto guarded = [this](void (TFrm_Main::*handler)()) {
        return [this, handler] { Guarded(m_platform, [this, handler] { (this->*handler)(); }); };
    };
    keys->bind(m_memoPost, Qt::CTRL | Qt::Key_Return, guarded(&TFrm_Main::Btn_PostClick));
    keys->bind(m_memoEdt, Qt::CTRL | Qt::Key_Return, guarded(&TFrm_Main::Btn_Edt_PostClick));
    keys->bind(m_memoEdt, QKeyCombination(Qt::Key_Escape), guarded(&TFrm_Main::Btn_Del_PostClick));
    keys->bind(m_editSearch, QKeyCombination(Qt::Key_Return), guarded(&TFrm_Main::Btn_SearchClick));
    keys->bind(m_editSearch, QKeyCombination(Qt::Key_Escape), guarded(&TFrm_Main::Btn_Search_CloseClick));
    keys->bind(m_memoPost, Qt::CTRL | Qt::Key_Tab, [this] {
        if (!m_timeline->focusFirstCard())
            KeyBindings::focusNext(m_memoPost);
    });
    keys->bind(m_memoEdt, Qt::CTRL | Qt::Key_Tab, [this] { KeyBindings::focusNext(m_memoEdt); });
    // The scroll area pages with Page Up and Page Down by itself; Home and End go to either end.
    QScrollBar *scroll = m_timeline->verticalScrollBar();
    keys->bind(m_timeline, QKeyCombination(Qt::Key_Home),
               [scroll] { scroll->triggerAction(QAbstractSlider::SliderToMinimum); });
    keys->bind(m_timeline, QKeyCombination(Qt::Key_End),
               [scroll] { scroll->triggerAction(QAbstractSlider::SliderToMaximum); });

    auto *quit = new QAction(this);
    quit->setObjectName(QStringLiteral("Act_Quit"));
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    quit->setShortcutContext(Qt::WindowShortcut);
    addAction(quit);
    connect(quit, &QAction::triggered, this, &QWidget::close);

    // F10 opens the first menu, as on other desktops; arrows and Enter go on from there. The
    // bar's access keys (Alt+S 設定, Alt+V ビューワー, Alt+F フォルダ選択) stand in for
    // mnemonics: the Japanese captions stay as they are, with no letter to underline.
    auto *menuKey = new QAction(this);
    menuKey->setObjectName(QStringLiteral("Act_MenuBar"));
    menuKey->setShortcuts({QKeySequence(Qt::Key_F10), QKeySequence(Qt::ALT | Qt::Key_S)});
    menuKey->setShortcutContext(Qt::WindowShortcut);
    addAction(menuKey);
    connect(menuKey, &QAction::triggered, this,
            [this] { menuBar()->setActiveAction(menuBar()->actions().constFirst()); });

    // An action directly on the bar shows no shortcut, so its tooltip names it; the window
    // holds it too, as the bar may be hidden.
    m_menuViewer->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V), QKeySequence(Qt::ALT | Qt::Key_V)});
    m_menuViewer->setShortcutContext(Qt::WindowShortcut);
    m_menuViewer->setToolTip(QStringLiteral("ビューワーを開く (Ctrl+Shift+V)"));
    addAction(m_menuViewer);
    m_menuSelectDir->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F));
    m_menuSelectDir->setShortcutContext(Qt::WindowShortcut);
    m_menuSelectDir->setToolTip(QStringLiteral("フォルダ選択 (Alt+F)"));
    addAction(m_menuSelectDir);
    m_itmSearch->setToolTip(QStringLiteral("ポスト検索 (Ctrl+F)"));

    m_btnPost->setToolTip(QStringLiteral("投稿 (Ctrl+Enter)"));
    m_btnSearch->setToolTip(QStringLiteral("検索 (Enter)"));
    m_btnSearchClose->setToolTip(QStringLiteral("検索バーを閉じる (Esc)"));
}

// Pnl_Top keeps the anchors of its children by hand: the memo follows the width, the
// counter sticks to the left and the button to the right edge. The counter is as wide as its
// text, 96 at least.
void TFrm_Main::layoutTopPanel()
{
    const int width = m_pnlTop->width();
    m_memoPost->resize(width - 30, m_memoPost->height());
    m_lblCount->resize(QSize(96, 22).expandedTo(m_lblCount->sizeHint()));
    m_btnPost->move(width - 15 - m_btnPost->width(), m_btnPost->y());
}

bool TFrm_Main::eventFilter(QObject *watched, QEvent *event)
{
    // A new counter text asks the panel for a layout.
    if ((event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest) && watched == m_pnlTop)
        layoutTopPanel();
    // The compose panel is painted with the rest of the window's first paint; the timer fires once
    // that paint has gone to the screen.
    if (event->type() == QEvent::Paint && watched == m_pnlTop && !m_painted) {
        m_painted = true;
        QTimer::singleShot(0, this, &TFrm_Main::afterFirstPaint);
    }
    return QMainWindow::eventFilter(watched, event);
}
