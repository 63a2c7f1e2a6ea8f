#include "F_Main.h"

#include "guard.h"
#include "settings.h"
#include "windowbounds.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The memo's text as lines; an empty memo holds none.
QStringList memoLines(const QPlainTextEdit *memo)
{
    const QString text = memo->toPlainText();
    return text.isEmpty() ? QStringList() : text.split(u'\n');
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
    column->addWidget(m_pnlTop);
    column->addWidget(m_pnlSearch);
    column->addWidget(m_boxPost, 1);

    m_lblTmp = new QLabel(QStringLiteral("幅計算用"), this);
    m_lblTmp->setObjectName(QStringLiteral("Lbl_TMP"));
    m_lblTmp->setGeometry(16, 144, 121, 22);
    m_lblTmp->setWordWrap(true);

    setupLook();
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
    connect(m_itmAlwaysTop, &QAction::triggered, this,
            [this] { Guarded(m_platform, [this] { Itm_AlwaysTopClick(); }); });

    m_itmDelCheck = setting->addAction(QStringLiteral("削除時に確認する"));
    m_itmDelCheck->setObjectName(QStringLiteral("Itm_DelCheck"));
    m_itmDelCheck->setCheckable(true);
    m_itmDelCheck->setChecked(true);

    m_itmSearch = setting->addAction(QStringLiteral("ポスト検索"));
    m_itmSearch->setObjectName(QStringLiteral("Itm_Search"));
    m_itmSearch->setCheckable(true);
    m_itmSearch->setShortcut(QKeySequence::Find);
    m_itmSearch->setShortcutContext(Qt::WindowShortcut);
    // The menu bar may be hidden by some platforms; the window keeps the shortcut alive.
    addAction(m_itmSearch);

    m_menuViewer = menuBar()->addAction(QStringLiteral("ビューワー"));
    m_menuViewer->setObjectName(QStringLiteral("Menu_Viewer"));

    m_menuSelectDir = menuBar()->addAction(QStringLiteral("フォルダ選択"));
    m_menuSelectDir->setObjectName(QStringLiteral("Menu_SelectDir"));
}

void TFrm_Main::setupTopPanel()
{
    m_pnlTop = new QFrame(this);
    m_pnlTop->setObjectName(QStringLiteral("Pnl_Top"));
    m_pnlTop->setFixedHeight(180);
    m_pnlTop->installEventFilter(this);

    m_memoPost = new QPlainTextEdit(m_pnlTop);
    m_memoPost->setObjectName(QStringLiteral("Memo_Post"));
    m_memoPost->setGeometry(15, 15, 250, 105);
    m_memoPost->document()->setDocumentMargin(5);

    m_lblCount = new QLabel(QStringLiteral("0 文字"), m_pnlTop);
    m_lblCount->setObjectName(QStringLiteral("Lbl_Count"));
    m_lblCount->setGeometry(24, 120, 96, 22);

    m_btnPost = new QPushButton(QStringLiteral("Post It !"), m_pnlTop);
    m_btnPost->setObjectName(QStringLiteral("Btn_Post"));
    m_btnPost->setGeometry(184, 130, 81, 38);

    m_memoTmp = new QPlainTextEdit(m_pnlTop);
    m_memoTmp->setObjectName(QStringLiteral("Memo_TMP"));
    m_memoTmp->setGeometry(24, 144, 50, 50);

    m_memoEdt = new QPlainTextEdit(m_pnlTop);
    m_memoEdt->setObjectName(QStringLiteral("Memo_Edt"));
    m_memoEdt->setGeometry(80, 144, 50, 50);

    m_anmPost = new QPropertyAnimation(this);
    m_anmPost->setObjectName(QStringLiteral("Anm_Post"));
    m_anmPost->setPropertyName("fixedHeight");
    m_anmPost->setDuration(300);
    m_anmPost->setStartValue(0);
    m_anmPost->setEndValue(0);

    m_anmDelete = new QPropertyAnimation(this);
    m_anmDelete->setObjectName(QStringLiteral("Anm_Delete"));
    m_anmDelete->setPropertyName("fixedHeight");
    m_anmDelete->setDuration(200);
    m_anmDelete->setEndValue(0);
}

void TFrm_Main::setupSearchPanel()
{
    m_pnlSearch = new QFrame(this);
    m_pnlSearch->setObjectName(QStringLiteral("Pnl_Search"));
    m_pnlSearch->setFixedHeight(34);
    m_pnlSearch->hide();
    auto *row = new QHBoxLayout(m_pnlSearch);
    row->setContentsMargins(0, 0, 10, 0);
    row->setSpacing(0);

    m_btnSearchClose = new QToolButton(m_pnlSearch);
    m_btnSearchClose->setObjectName(QStringLiteral("Btn_Search_Close"));
    m_btnSearchClose->setText(QStringLiteral("✕"));
    m_btnSearchClose->setFixedWidth(25);
    m_btnSearchClose->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    m_btnSearchClose->setAutoRaise(true);

    m_editSearch = new QLineEdit(m_pnlSearch);
    m_editSearch->setObjectName(QStringLiteral("Edit_Search"));
    m_editSearch->setToolTip(QStringLiteral("検索"));
    m_editSearch->setTextMargins(5, 5, 0, 0);

    m_btnSearch = new QPushButton(QStringLiteral("検索"), m_pnlSearch);
    m_btnSearch->setObjectName(QStringLiteral("Btn_Search"));
    m_btnSearch->setFixedSize(64, 34);

    row->addWidget(m_btnSearchClose);
    row->addSpacing(5);
    row->addWidget(m_editSearch, 1);
    row->addSpacing(5);
    row->addWidget(m_btnSearch);
}

void TFrm_Main::setupTimeline()
{
    m_boxPost = new QScrollArea(this);
    m_boxPost->setObjectName(QStringLiteral("Box_Post"));
    m_boxPost->setWidgetResizable(true);
    m_boxPost->setFrameShape(QFrame::NoFrame);
    m_boxPost->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_boxPost->viewport()->installEventFilter(this);

    // Cards, then the load-more button, then a stretch that keeps them at the top.
    m_boxContent = new QWidget(m_boxPost);
    m_boxContent->setObjectName(QStringLiteral("Box_Post_Content"));
    m_boxLayout = new QVBoxLayout(m_boxContent);
    m_boxLayout->setContentsMargins(15, 5, 15, 0);
    m_boxLayout->setSpacing(4);

    m_btnLoad = new QPushButton(QStringLiteral("▽"), m_boxContent);
    m_btnLoad->setObjectName(QStringLiteral("Btn_Load_00000000000000"));
    m_btnLoad->setFixedHeight(20);
    m_boxLayout->addWidget(m_btnLoad);
    m_boxLayout->addStretch(1);

    // The hover buttons wait far outside the visible part until a card takes them.
    m_btnEdtPost = new QToolButton(m_boxContent);
    m_btnEdtPost->setObjectName(QStringLiteral("Btn_Edt_Post"));
    m_btnEdtPost->setText(QStringLiteral("編集"));
    m_btnEdtPost->setGeometry(3270, 1372, 40, 20);
    m_btnEdtPost->hide();

    m_btnDelPost = new QToolButton(m_boxContent);
    m_btnDelPost->setObjectName(QStringLiteral("Btn_Del_Post"));
    m_btnDelPost->setText(QStringLiteral("削除"));
    m_btnDelPost->setGeometry(3634, 1372, 40, 20);
    m_btnDelPost->hide();

    m_boxPost->setWidget(m_boxContent);
}

void TFrm_Main::setupLook()
{
    for (QToolButton *button : {m_btnEdtPost, m_btnDelPost}) {
        QFont font = button->font();
        font.setPointSize(10);
        button->setFont(font);
        button->setAutoRaise(true);
    }
    setStyleSheet(QStringLiteral("#Frm_Main, #Box_Post, #Box_Post_Content { background: #F3F3F3; }"
                                 "#Pnl_Top, #Pnl_Search { background: #F3F3F3; border: none; }"
                                 "#Lbl_Count, #Btn_Edt_Post, #Btn_Del_Post { color: #808080; }"
                                 "#Btn_Post { background: #FDFDFD; border: 1px solid #ADADAD; border-radius: 3px; }"
                                 "#Btn_Post:hover { background: #E5F1FB; border-color: #0078D7; }"
                                 "#Btn_Post:pressed { background: #CCE4F7; }"
                                 "#Btn_Post:disabled { color: #A0A0A0; border-color: #D0D0D0; }"));
}

// Pnl_Top keeps the anchors of its children by hand: the memo follows the width, the
// counter sticks to the left and the button to the right edge.
void TFrm_Main::layoutTopPanel()
{
    const int width = m_pnlTop->width();
    m_memoPost->setGeometry(15, 15, width - 30, 105);
    m_btnPost->move(width - 96, 130);
}

bool TFrm_Main::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize) {
        if (watched == m_pnlTop)
            layoutTopPanel();
        else if (watched == m_boxPost->viewport())
            Guarded(m_platform, [this] { FormResize(); });
    }
    return QMainWindow::eventFilter(watched, event);
}

QString TFrm_Main::settingsPath() const
{
    return m_platform.exeDir + QStringLiteral("/Settings.ini");
}

void TFrm_Main::FormCreate()
{
    m_state.EditMode = false;
    m_memoTmp->hide();
    m_memoEdt->hide();

    m_lblTmp->setText(QStringLiteral("Single"));
    const int single = m_lblTmp->heightForWidth(m_lblTmp->width());
    m_lblTmp->setText(QStringLiteral("Double\nDouble"));
    m_state.LineHeight = float(m_lblTmp->heightForWidth(m_lblTmp->width()) - single);
    m_lblTmp->hide();

    m_lblTmp->setWordWrap(false);
    m_memoPost->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_memoEdt->setLineWrapMode(QPlainTextEdit::WidgetWidth);

    settings::Settings values;
    const QString defaultPostDir = m_platform.exeDir + QStringLiteral("/Posts");
    try {
        values = settings::ReadSettings(settingsPath(), defaultPostDir);
    } catch (const std::exception &e) {
        // Start with the defaults; the error is shown once the window is up.
        values.PostDir = defaultPostDir;
        m_startErrors.append(QString::fromUtf8(e.what()));
    }
    applyStoredBounds(QRect(values.Left, values.Top, values.Width, values.Height));
    m_state.DayWindow = values.ForDays;
    m_memoPost->setPlainText(values.Text.join(u'\n'));
    m_itmAlwaysTop->setChecked(values.StayOnTop);
    m_itmDelCheck->setChecked(values.CheckDel);
    m_memoPost->moveCursor(QTextCursor::End);
    m_state.PostDir = values.PostDir;

    Itm_AlwaysTopClick();
}

void TFrm_Main::applyStoredBounds(const QRect &outer)
{
    QList<QRect> screens;
    for (const QScreen *screen : QGuiApplication::screens())
        screens.append(screen->geometry());
    const QScreen *primary = QGuiApplication::primaryScreen();
    m_storedBounds = primary ? windowbounds::PlaceOnScreens(outer, screens, primary->availableGeometry()) : outer;
    // The frame is not known before the first show; showEvent takes it off the size then.
    move(m_storedBounds.topLeft());
    resize(m_storedBounds.size());
}

QRect TFrm_Main::outerBounds() const
{
    if (isMinimized()) {
        const QMargins frame(geometry().left() - frameGeometry().left(), geometry().top() - frameGeometry().top(),
                             frameGeometry().right() - geometry().right(),
                             frameGeometry().bottom() - geometry().bottom());
        return normalGeometry().marginsAdded(frame);
    }
    return frameGeometry();
}

void TFrm_Main::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    const QSize frame = frameGeometry().size() - geometry().size();
    if (!frame.isNull()) {
        resize(m_storedBounds.size() - frame);
        move(m_storedBounds.topLeft());
    }
    Guarded(m_platform, [this] { FormShow(); });
}

void TFrm_Main::FormShow()
{
    FormResize();
    m_state.LoadedDays = 0;
    m_memoPost->setFocus();
    setWindowTitle(windowbounds::MainCaption(m_state.PostDir));
    QCoreApplication::processEvents();
    for (const QString &message : std::as_const(m_startErrors))
        m_platform.showError(message);
    m_startErrors.clear();
}

void TFrm_Main::FormResize()
{
}

void TFrm_Main::closeEvent(QCloseEvent *event)
{
    // A failed write is shown, and the window closes all the same: the user must always be
    // able to end the program.
    Guarded(m_platform, [this] { FormClose(); });
    QMainWindow::closeEvent(event);
}

void TFrm_Main::FormClose()
{
    const QRect outer = outerBounds();
    settings::Settings values;
    values.Left = outer.left();
    values.Top = outer.top();
    values.Width = outer.width();
    values.Height = outer.height();
    values.Text = memoLines(m_memoPost);
    values.StayOnTop = m_itmAlwaysTop->isChecked();
    values.CheckDel = m_itmDelCheck->isChecked();
    settings::WriteSettings(settingsPath(), values);
}

void TFrm_Main::Itm_AlwaysTopClick()
{
    const bool onTop = m_itmAlwaysTop->isChecked();
    if (bool(windowFlags() & Qt::WindowStaysOnTopHint) == onTop)
        return;
    const bool wasVisible = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    // Changing a window flag hides the window.
    if (wasVisible)
        show();
}
