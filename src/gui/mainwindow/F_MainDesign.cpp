// The main window's components with their design values, and the wiring of their events to the
// handlers in F_Main.cpp.
#include "F_Main.h"

#include "buttonsize.h"
#include "cardactions.h"
#include "colorschememenu.h"
#include "composepanel.h"
#include "guard.h"
#include "keybindings.h"
#include "mainmenu.h"
#include "memotext.h"
#include "palettes.h"
#include "platformlimits.h"
#include "postcard.h"
#include "posteditor.h"
#include "postfeed.h"
#include "postmaker.h"
#include "searchbar.h"
#include "timeline.h"
#include "trashundo.h"
#include "windowplacement.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <QTimer>
#include <algorithm>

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
    column->addWidget(m_pnlTop);
    column->addWidget(m_pnlSearch);
    // Above the cards while the chosen post folder is missing.
    column->addWidget(m_maker->notice());
    platformlimits::Show(column, m_menu->alwaysTop(), QGuiApplication::platformName());
    column->addWidget(m_timeline, 1);
    m_trash = new TrashUndo(this, m_menu->setting(), column, m_timeline, m_feed, m_editor, m_platform);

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
    m_menu = new MainMenu(this);
    ConnectGuarded(m_platform, m_menu->alwaysTop(), &QAction::triggered, this, &TFrm_Main::Itm_AlwaysTopClick);
    ConnectGuarded(m_platform, m_menu->search(), &QAction::triggered, this, &TFrm_Main::Itm_SearchClick);
    ConnectGuarded(m_platform, m_menu->colorSchemes(), &ColorSchemeMenu::chosen, this, &TFrm_Main::colorSchemeChosen);
    ConnectGuarded(m_platform, m_menu->viewer(), &QAction::triggered, this, &TFrm_Main::Menu_ViewerClick);
    ConnectGuarded(m_platform, m_menu->selectDir(), &QAction::triggered, this, &TFrm_Main::Menu_SelectDirClick);
}

void TFrm_Main::setupTopPanel()
{
    m_pnlTop = new ComposePanel(this);
    // Its first paint is the window's.
    m_pnlTop->installEventFilter(this);
    ConnectGuarded(m_platform, m_pnlTop->memo(), &QPlainTextEdit::textChanged, this,
                   &TFrm_Main::Memo_PostChangeTracking);
    ConnectGuarded(m_platform, m_pnlTop->postButton(), &QPushButton::clicked, this, &TFrm_Main::Btn_PostClick);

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
    ConnectGuarded(m_platform, m_anmPost, &QAbstractAnimation::finished, this, &TFrm_Main::Anm_PostFinish);

    m_anmDelete = new QPropertyAnimation(this);
    m_anmDelete->setObjectName(QStringLiteral("Anm_Delete"));
    m_anmDelete->setPropertyName("fixedHeight");
    m_anmDelete->setDuration(200);
    m_anmDelete->setEndValue(0);
    ConnectGuarded(m_platform, m_anmDelete, &QAbstractAnimation::finished, this, &TFrm_Main::Anm_DeleteFinish);
}

void TFrm_Main::setupSearchPanel()
{
    m_pnlSearch = new SearchBar(this);
    ConnectGuarded(m_platform, m_pnlSearch, &SearchBar::searchRequested, this, &TFrm_Main::Btn_SearchClick);
    ConnectGuarded(m_platform, m_pnlSearch, &SearchBar::searchAllRequested, this, &TFrm_Main::Btn_SearchAllClick);
    ConnectGuarded(m_platform, m_pnlSearch, &SearchBar::closeRequested, this, &TFrm_Main::Btn_Search_CloseClick);
}

void TFrm_Main::setupTimeline()
{
    m_timeline = new Timeline(this);
    CardActions *actions = m_timeline->actions();
    actions->adopt(m_memoEdt, m_anmPost, m_anmDelete);
    m_timeline->setFocusWhenEmpty(m_pnlTop->memo());
    ConnectGuarded(m_platform, m_timeline->loadButton(), &QPushButton::clicked, this,
                   &TFrm_Main::Btn_Load_00000000000000Click);
    ConnectGuarded(m_platform, m_timeline, &Timeline::widthChanged, this, &TFrm_Main::FormResize);
    ConnectGuarded(m_platform, m_timeline, &Timeline::cardEntered, this, &TFrm_Main::Pnl_PostMouseEnter);
    ConnectGuarded(m_platform, m_timeline, &Timeline::cardDoubleClicked, this, &TFrm_Main::PostDblClick);
    ConnectGuarded(m_platform, m_timeline, &Timeline::backgroundEntered, this, &TFrm_Main::Pnl_PostMouseLeave);
    ConnectGuarded(m_platform, m_timeline, &Timeline::linkClicked, this, &TFrm_Main::openLink);
    ConnectGuarded(m_platform, actions, &CardActions::editRequested, this, &TFrm_Main::Btn_Edt_PostClick);
    ConnectGuarded(m_platform, actions, &CardActions::deleteRequested, this, &TFrm_Main::Btn_Del_PostClick);
    m_feed = new PostFeed(m_timeline, m_platform, this);
    m_maker = new PostMaker(m_platform, m_feed, m_timeline, this);
    m_editor = new PostEditor(
        m_timeline, m_feed, m_platform, [this](const QStringList &lines) { return m_maker->write(lines); }, this);
    connect(m_editor, &PostEditor::editingChanged, m_pnlTop, [this](bool editing) {
        m_pnlTop->setEnabled(!editing);
        if (!editing)
            m_maker->setEditFromNewerText(false);
    });
    connect(m_editor, &PostEditor::startedFromNewerText, m_maker, [this] { m_maker->setEditFromNewerText(true); });
    connect(m_feed, &PostFeed::postDirBack, m_maker, &PostMaker::updateNotice);
    ConnectGuarded(m_platform, m_editor, &PostEditor::postedAsNew, m_maker, &PostMaker::showNew);
    connect(m_menu->delCheck(), &QAction::toggled, m_editor, &PostEditor::setConfirmDelete);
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
    palettes::MuteButtonText(m_timeline->actions()->editButton());
    palettes::MuteButtonText(m_timeline->actions()->deleteButton());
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
    QPlainTextEdit *memoPost = m_pnlTop->memo();
    keys->bind(memoPost, Qt::CTRL | Qt::Key_Return, guarded(&TFrm_Main::Btn_PostClick));
    keys->bind(m_memoEdt, Qt::CTRL | Qt::Key_Return, guarded(&TFrm_Main::Btn_Edt_PostClick));
    keys->bind(m_memoEdt, QKeyCombination(Qt::Key_Escape), guarded(&TFrm_Main::Btn_Del_PostClick));
    keys->bind(memoPost, Qt::CTRL | Qt::Key_Tab, [this, memoPost] {
        if (!m_timeline->focusFirstCard())
            KeyBindings::focusNext(memoPost);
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

    m_pnlTop->postButton()->setToolTip(QStringLiteral("投稿 (Ctrl+Enter)"));
}

bool TFrm_Main::eventFilter(QObject *watched, QEvent *event)
{
    // The compose panel is painted with the rest of the window's first paint; the timer fires once
    // that paint has gone to the screen.
    if (event->type() == QEvent::Paint && watched == m_pnlTop && !m_painted) {
        m_painted = true;
        QTimer::singleShot(0, this, &TFrm_Main::afterFirstPaint);
    }
    return QMainWindow::eventFilter(watched, event);
}
