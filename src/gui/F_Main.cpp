#include "F_Main.h"

#include "F_Viewer.h"
#include "PostCard.h"
#include "busycursor.h"
#include "cardheight.h"
#include "composer.h"
#include "daywindow.h"
#include "errors.h"
#include "guard.h"
#include "settings.h"
#include "store.h"
#include "windowbounds.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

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
    connect(m_menuViewer, &QAction::triggered, this, [this] { Guarded(m_platform, [this] { Menu_ViewerClick(); }); });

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
    connect(m_memoPost, &QPlainTextEdit::textChanged, this,
            [this] { Guarded(m_platform, [this] { Memo_PostChangeTracking(); }); });
    connect(m_btnPost, &QPushButton::clicked, this, [this] { Guarded(m_platform, [this] { Btn_PostClick(); }); });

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
    connect(m_anmPost, &QAbstractAnimation::finished, this,
            [this] { Guarded(m_platform, [this] { Anm_PostFinish(); }); });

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
    connect(m_btnLoad, &QPushButton::clicked, this,
            [this] { Guarded(m_platform, [this] { Btn_Load_00000000000000Click(); }); });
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
    // Some window managers report the frame only after the window is mapped: the first move
    // or resize within a second of the show may still bring it.
    m_frameFitPending = !fitFrameToStoredBounds();
    if (m_frameFitPending)
        QTimer::singleShot(1000, this, [this] { m_frameFitPending = false; });
    Guarded(m_platform, [this] { FormShow(); });
}

bool TFrm_Main::event(QEvent *event)
{
    const bool handled = QMainWindow::event(event);
    if (m_frameFitPending && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        m_frameFitPending = !fitFrameToStoredBounds();
    return handled;
}

// The stored bounds are the outer ones, frame included: the client area is what is left.
bool TFrm_Main::fitFrameToStoredBounds()
{
    const QSize frame = frameGeometry().size() - geometry().size();
    if (frame.isNull())
        return false;
    resize(m_storedBounds.size() - frame);
    move(m_storedBounds.topLeft());
    return true;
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
    // At the very first start the post folder does not exist yet; the first post makes it.
    loadFolders(QFileInfo(m_state.PostDir).isDir() ? store::ListDayFolders(m_state.PostDir) : QStringList(), false);
}

void TFrm_Main::FormResize()
{
    for (PostCard *card : cards())
        FitCardHeight(card);
}

// The viewer is made once and kept with its dates; it always reads the current post folder.
void TFrm_Main::Menu_ViewerClick()
{
    if (!m_frmViewer)
        m_frmViewer = new TFrm_Viewer(
            m_platform, [this] { return m_state.PostDir; }, this);
    m_frmViewer->exec();
}

void TFrm_Main::Btn_Load_00000000000000Click()
{
    // A hand-written ForDays near the top of the range must not wrap around.
    m_state.DayWindow = std::min<qint64>(qint64(m_state.DayWindow) + 10, std::numeric_limits<qint32>::max());
    LoadDays(true);
}

void TFrm_Main::LoadDays(bool append)
{
    loadFolders(store::ListDayFolders(m_state.PostDir), append);
}

void TFrm_Main::loadFolders(const QStringList &folders, bool append)
{
    const BusyCursor busy;
    QStringList skipped;
    const QList<int> steps = daywindow::LoadSteps(int(folders.size()), m_state.DayWindow, m_state.LoadedDays, append);
    for (int index : steps) {
        ++m_state.LoadedDays;
        if (index < 0)
            break;
        LoadDay(folders.at(index), append, skipped);
    }
    if (!skipped.isEmpty())
        m_platform.showError(errors::SkippedFiles(skipped));
}

void TFrm_Main::LoadDay(const QString &dayFolder, bool append, QStringList &skipped)
{
    const QStringList files = daywindow::WithoutCopies(store::ListPostFiles(dayFolder));
    // The initial load puts every card on top, so it walks oldest first; an append puts every
    // card at the bottom, so it walks newest first. Either way the newest post ends up highest.
    for (qsizetype i = 0; i < files.size(); ++i) {
        const QString &file = append ? files.at(files.size() - 1 - i) : files.at(i);
        try {
            AddPostCard(file, append);
        } catch (const std::exception &e) {
            // One unreadable post must not hide the rest of the timeline.
            skipped.append(QString::fromUtf8(e.what()));
        }
    }
}

// Builds the card of a post file unless the search rejects it, its name holds no post ID, or
// its post is shown already (a sync copy such as "<ID> (2).txt", or a day that a new day
// folder made one older). Returns the card, or nullptr when none was built. The post is read
// before anything is built, so a failed read leaves no half-built card behind.
PostCard *TFrm_Main::AddPostCard(const QString &postFile, bool append)
{
    if (!store::MatchesSearch(m_state.SearchText, postFile))
        return nullptr;
    const QString id = store::PostIdOfFile(postFile);
    if (!store::IsPostId(id) || cardOf(id))
        return nullptr;
    const QString text = store::ReadPostText(postFile);

    auto *card = new PostCard(id, text, store::DateTextOf(id), m_boxContent);
    FitCardHeight(card);
    // A card still growing reaches its full height before the animation moves on.
    if (m_anmPost->state() == QAbstractAnimation::Running)
        m_anmPost->setCurrentTime(m_anmPost->duration());
    m_anmPost->setTargetObject(card);
    m_boxLayout->insertWidget(append ? m_boxLayout->indexOf(m_btnLoad) : 0, card);
    return card;
}

void TFrm_Main::Memo_PostChangeTracking()
{
    m_lblCount->setText(composer::CounterText(composer::CharacterCount(m_memoPost->toPlainText())));
}

void TFrm_Main::Btn_PostClick()
{
    if (!composer::IsBlank(m_memoPost->toPlainText())) {
        // Taken: a card of that second is shown, or a post file of it exists (hidden by the
        // search, or written by another program or machine).
        const QString id = composer::FreePostId(m_platform.now, m_platform.sleep, [this](const QString &candidate) {
            return cardOf(candidate) || QFileInfo::exists(store::PostFileOf(m_state.PostDir, candidate));
        });
        if (id.isEmpty())
            throw NobriskError(QString::fromUtf16(errors::PostIdTaken));
        store::EnsureDayFolder(m_state.PostDir, id);
        const QString postFile = store::PostFileOf(m_state.PostDir, id);
        store::WritePost(postFile, m_memoPost->toPlainText().split(u'\n'));
        m_memoPost->clear();
        m_lblCount->setText(composer::CounterText(0));

        const QPointer<PostCard> card = AddPostCard(postFile, false);
        // The card grows from nothing; it must not flash at full height meanwhile.
        if (card)
            card->setFixedHeight(0);
        QCoreApplication::processEvents();
        if (card) {
            FitCardHeight(card);
            m_anmPost->setTargetObject(card);
            m_anmPost->setStartValue(0);
            m_anmPost->setEndValue(card->height());
            m_anmPost->start();
        }
    }
    m_memoPost->setFocus();
}

void TFrm_Main::Anm_PostFinish()
{
    m_anmPost->setTargetObject(nullptr);
}

PostCard *TFrm_Main::cardOf(const QString &postId) const
{
    return m_boxContent->findChild<PostCard *>(QStringLiteral("Pnl_Post_") + postId, Qt::FindDirectChildrenOnly);
}

QList<PostCard *> TFrm_Main::cards() const
{
    return m_boxContent->findChildren<PostCard *>(QString(), Qt::FindDirectChildrenOnly);
}

qreal TFrm_Main::cardTextWidth() const
{
    const QMargins box = m_boxLayout->contentsMargins();
    return m_boxPost->viewport()->width() - box.left() - box.right() - 16;
}

void TFrm_Main::FitCardHeight(PostCard *card)
{
    const int height = cardheight::CardHeight(card->lineCount(cardTextWidth()), m_state.LineHeight);
    card->setFixedHeight(height);
    // The text label's height, plus 5.
    if (m_memoEdt->isVisible() && m_memoEdt->parentWidget() == card)
        m_memoEdt->setFixedHeight(height - 16 - 17 + 5);
}

void TFrm_Main::ClearPosts()
{
    const BusyCursor busy;
    // Shared controls go home first: freeing a card frees everything placed on it.
    m_anmPost->stop();
    m_anmPost->setTargetObject(nullptr);
    m_anmDelete->stop();
    m_anmDelete->setTargetObject(nullptr);
    for (QWidget *shared : {static_cast<QWidget *>(m_btnDelPost), static_cast<QWidget *>(m_btnEdtPost)}) {
        shared->setParent(m_boxContent);
        shared->hide();
    }
    m_memoEdt->setParent(m_pnlTop);
    m_memoEdt->hide();
    const QList<PostCard *> all = cards();
    for (qsizetype i = all.size() - 1; i >= 0; --i)
        delete all.at(i);
    QCoreApplication::processEvents();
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
