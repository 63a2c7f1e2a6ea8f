// The main window: its life (creation, first show, resize, close), the loads of the timeline,
// posting, the search bar, the folder choice and the menu commands.
#include "F_Main.h"

#include "cardactions.h"
#include "F_Viewer.h"
#include "postcard.h"
#include "timeline.h"
#include "busycursor.h"
#include "colorschememenu.h"
#include "composer.h"
#include "daywindow.h"
#include "desktopappearance.h"
#include "draftautosave.h"
#include "errors.h"
#include "guard.h"
#include "memotext.h"
#include "settings.h"
#include "store.h"
#include "textlines.h"
#include "windowbounds.h"
#include "windowplacement.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QToolButton>

QString TFrm_Main::settingsPath() const
{
    return m_platform.settingsFile();
}

void TFrm_Main::FormCreate()
{
    m_state.EditMode = false;
    m_memoTmp->hide();
    m_memoEdt->hide();
    // The cards' text takes the window's font; each card measures with it.
    m_state.LineHeight = float(fontMetrics().lineSpacing());
    m_memoPost->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_memoEdt->setLineWrapMode(QPlainTextEdit::WidgetWidth);

    settings::Settings values;
    const QString defaultPostDir = m_platform.defaultPostDir();
    try {
        values = settings::ReadSettings(settingsPath(), defaultPostDir);
    } catch (const std::exception &e) {
        // Start with the defaults; the error is shown once the window is up.
        values.PostDir = defaultPostDir;
        m_startErrors.append(QString::fromUtf8(e.what()));
    }
    m_placement->restore(values.Left, values.Top, values.Width, values.Height, values.Maximized);
    m_state.DayWindow = values.ForDays;
    memotext::SetText(m_memoPost, values.Text.join(u'\n'));
    m_itmAlwaysTop->setChecked(values.StayOnTop);
    m_itmDelCheck->setChecked(values.CheckDel);
    m_itmCloseToTray->setChecked(values.CloseToTray);
    m_colorSchemes->setChoice(values.ColorScheme, values.DesktopDark);
    m_memoPost->moveCursor(QTextCursor::End);
    m_state.PostDir = values.PostDir;
    m_keptEditId = values.EditId;
    m_keptEditText = values.EditText;
    // Made after the draft is restored, which is nothing to save.
    m_autosave = new DraftAutosave(
        m_memoPost, [this](const QStringList &lines) { settings::WriteDraft(settingsPath(), lines); },
        m_platform.showError);
    // An edit is kept aside the same way, so that a killed program loses at most the last seconds
    // of it; the next start offers it again.
    m_editAutosave = new DraftAutosave(
        m_memoEdt,
        [this](const QStringList &lines) {
            if (const PostCard *card = actions()->edited())
                settings::WriteKeptEdit(settingsPath(), card->postId(), lines);
        },
        m_platform.showError);

    Itm_AlwaysTopClick();
}

void TFrm_Main::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    m_placement->shown();
    Guarded(m_platform, [this] { FormShow(); });
    // Also after a failed load: the kept text then goes to the compose memo.
    Guarded(m_platform, [this] { restoreKeptEdit(); });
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
    updateNotice();
    // At the very first start the post folder does not exist yet; the first post makes it.
    loadFolders(store::ListDayFoldersIfAny(m_state.PostDir), false);
}

void TFrm_Main::FormResize()
{
    m_timeline->fitCards();
}

// What the first paint does not need waits until it is on the screen.
void TFrm_Main::afterFirstPaint()
{
    m_colorSchemes->followDesktop();
}

// The viewer is made once and kept with its dates; it always reads the current post folder.
TFrm_Viewer *TFrm_Main::viewer()
{
    if (!m_frmViewer) {
        m_frmViewer = new TFrm_Viewer(
            m_platform, [this] { return m_state.PostDir; }, this);
        // Modal to the main window alone: the tray icon, a window of its own, still answers
        // while the viewer is open.
        m_frmViewer->setWindowModality(Qt::WindowModal);
    }
    return m_frmViewer;
}

void TFrm_Main::Menu_ViewerClick()
{
    // Asked for again from the tray while open: the open viewer comes to the front.
    if (m_frmViewer && m_frmViewer->isVisible()) {
        m_frmViewer->raise();
        m_frmViewer->activateWindow();
        return;
    }
    viewer()->exec();
}

// The main window takes no input while the viewer is open; a command that wants the window
// (the tray, a second start) closes the viewer first.
void TFrm_Main::closeViewer()
{
    if (m_frmViewer && m_frmViewer->isVisible())
        m_frmViewer->reject();
}

// Every day of the folder in the viewer, narrowed by the search text; the timeline and its
// search stay as they are.
void TFrm_Main::Btn_SearchAllClick()
{
    viewer()->SearchAll(m_editSearch->text());
    m_frmViewer->exec();
}

void TFrm_Main::Btn_Load_00000000000000Click()
{
    m_state.DayWindow = daywindow::Widened(m_state.DayWindow);
    LoadDays(true);
}

void TFrm_Main::LoadDays(bool append)
{
    loadFolders(store::ListDayFolders(m_state.PostDir), append);
}

void TFrm_Main::loadFolders(const QStringList &folders, bool append)
{
    // Before the first paint nobody is waiting on the window yet, and the cursor theme that the
    // busy cursor loads would only delay it.
    std::optional<BusyCursor> busy;
    if (m_painted)
        busy.emplace();
    const Timeline::Batch batch(m_timeline);
    QStringList skipped;
    QStringList conflicts;
    // Watched anew with every initial load, so that a reload shows what a fresh start would.
    if (!append)
        m_watcher->reset(m_state.PostDir, folders);
    const QList<int> steps = daywindow::LoadSteps(int(folders.size()), m_state.DayWindow, m_state.LoadedDays, append);
    for (int index : steps) {
        ++m_state.LoadedDays;
        if (index < 0)
            break;
        LoadDay(folders.at(index), append, skipped, conflicts);
    }
    if (!skipped.isEmpty())
        m_platform.showError(errors::SkippedFiles(skipped));
    if (!conflicts.isEmpty())
        m_platform.showError(errors::ConflictingCopies(conflicts));
}

// A folder that cannot be listed and a post that cannot be read are passed over and reported
// once the load ends, as are sync copies whose text differs from the post shown.
void TFrm_Main::LoadDay(const QString &dayFolder, bool append, QStringList &skipped, QStringList &conflicts)
{
    const QStringList listed = store::ListPostFilesOrSkip(dayFolder, skipped);
    // Stamped before any file is read: a change from here on is seen by the next update.
    m_watcher->dayLoaded(dayFolder, listed);
    conflicts += daywindow::ConflictingCopies(listed);
    const QStringList files = daywindow::WithoutCopies(listed);
    // The initial load puts every card on top, so it walks oldest first; an append puts every
    // card at the bottom, so it walks newest first. Either way the newest post ends up highest.
    for (qsizetype i = 0; i < files.size(); ++i) {
        const QString &file = append ? files.at(files.size() - 1 - i) : files.at(i);
        try {
            AddPostCard(file, append);
        } catch (const std::exception &e) {
            // One unreadable post must not hide the rest of the timeline.
            skipped.append(errors::FileFailure(file, e));
        }
    }
}

// Builds the card of a post file unless the search rejects it, its name holds no post ID, or
// its post is shown already (a sync copy such as "<ID> (2).txt", or a day that a new day
// folder made one older). Returns the card, or nullptr when none was built. The post is read
// before anything is built, so a failed read leaves no half-built card behind.
PostCard *TFrm_Main::AddPostCard(const QString &postFile, bool append)
{
    PostCard *card = makeCard(postFile);
    if (!card)
        return nullptr;
    m_timeline->actions()->restGrowOn(card);
    m_timeline->addCard(card, append);
    return card;
}

// The card of a post file, fitted and not yet placed; see AddPostCard.
PostCard *TFrm_Main::makeCard(const QString &postFile)
{
    if (!store::MatchesSearch(m_state.SearchText, postFile))
        return nullptr;
    const QString id = store::PostIdOfFile(postFile);
    if (!store::IsPostId(id) || m_timeline->card(id))
        return nullptr;
    const QString text = store::ReadPostText(postFile);

    PostCard *card = m_timeline->newCard(id, text, store::DateTextOf(id));
    card->setFile(postFile);
    FitCardHeight(card);
    return card;
}

void TFrm_Main::Memo_PostChangeTracking()
{
    m_lblCount->setText(composer::CounterText(composer::CharacterCount(memotext::Text(m_memoPost))));
}

void TFrm_Main::Btn_PostClick()
{
    const QString text = memotext::Text(m_memoPost);
    if (!textlines::IsBlank(text) && mayPostToFolder()) {
        const QString postFile = writePost(text.split(u'\n'));
        m_memoPost->clear();
        m_lblCount->setText(composer::CounterText(0));
        showNewPost(postFile);
    }
    m_memoPost->setFocus();
}

QString TFrm_Main::postLines(const QStringList &lines)
{
    if (!mayPostToFolder())
        throw NobriskError(QStringLiteral("フォルダ %1 がないため、投稿しませんでした。").arg(m_state.PostDir));
    const QString postFile = writePost(lines);
    // The post is made; a card that cannot be shown is the window's trouble, not the caller's.
    Guarded(m_platform, [&] { showNewPost(postFile); });
    return postFile;
}

QString TFrm_Main::writePost(const QStringList &lines)
{
    // A shown card's second is taken too, even when its file is gone.
    return composer::MakePost(m_state.PostDir, lines, m_platform.now, m_platform.sleep,
                              [this](const QString &id) { return m_timeline->card(id) != nullptr; });
}

// A post folder the user chose that is not there may be on a drive that is not mounted: making
// it would hide the note on the disk below once the drive is back. The default folder is made
// without a word, as at the very first post.
bool TFrm_Main::postDirMissing() const
{
    return QDir::cleanPath(m_state.PostDir) != QDir::cleanPath(m_platform.defaultPostDir()) &&
           store::IsMissingFolder(m_state.PostDir);
}

bool TFrm_Main::mayPostToFolder()
{
    if (!postDirMissing())
        return true;
    return m_platform.ask(QStringLiteral("フォルダ %1 がありません。作成して投稿しますか?").arg(m_state.PostDir),
                          {QStringLiteral("作成する"), QStringLiteral("キャンセル")}) == 0;
}

void TFrm_Main::updateNotice()
{
    const bool missing = postDirMissing();
    m_lblNotice->setText(missing ? QStringLiteral("フォルダ %1 が見つかりません。").arg(m_state.PostDir) : QString());
    m_lblNotice->setToolTip(m_lblNotice->text());
    m_lblNotice->setVisible(missing);
}

void TFrm_Main::showNewPost(const QString &postFile)
{
    updateNotice();
    // The first post makes the post folder.
    m_watcher->watchPostDir();
    const QPointer<PostCard> card = AddPostCard(postFile, false);
    // The card grows from nothing; it must not flash at full height meanwhile.
    if (card)
        card->setFixedHeight(0);
    QCoreApplication::processEvents();
    if (card) {
        FitCardHeight(card);
        m_timeline->actions()->grow(card);
    }
}

void TFrm_Main::Anm_PostFinish()
{
    m_timeline->actions()->growFinished();
}

void TFrm_Main::FitCardHeight(PostCard *card)
{
    m_timeline->fitCard(card);
}

void TFrm_Main::ClearPosts()
{
    const BusyCursor busy;
    // An edit whose card goes away ends as a cancel does: nothing is written.
    if (m_state.EditMode)
        leaveEditMode();
    m_timeline->clear();
    QCoreApplication::processEvents();
}

// The search, closing the search bar and a new post folder all show the day window anew.
void TFrm_Main::reload()
{
    updateNotice();
    m_state.LoadedDays = 0;
    ClearPosts();
    LoadDays(false);
}

void TFrm_Main::Itm_SearchClick()
{
    if (!m_itmSearch->isChecked()) {
        Btn_Search_CloseClick();
        return;
    }
    m_pnlSearch->show();
    m_editSearch->setFocus();
}

void TFrm_Main::Btn_SearchClick()
{
    m_state.SearchText = m_editSearch->text();
    reload();
}

void TFrm_Main::Btn_Search_CloseClick()
{
    m_pnlSearch->hide();
    m_itmSearch->setChecked(false);
    m_state.SearchText.clear();
    reload();
}

void TFrm_Main::Menu_SelectDirClick()
{
    const QString folder = m_platform.chooseFolder(QStringLiteral("フォルダ選択"), m_state.PostDir);
    if (folder.isEmpty())
        return;
    store::CheckPostDir(folder);
    // Saved first: when the settings cannot be written, the window stays with the old folder
    // rather than showing its cards while edits and loads address the new one.
    settings::WritePostDir(settingsPath(), folder);
    m_state.PostDir = folder;
    setWindowTitle(windowbounds::MainCaption(folder));
    reload();
}

void TFrm_Main::colorSchemeChosen(colorscheme::Choice choice)
{
    settings::WriteColorScheme(settingsPath(), choice);
}

void TFrm_Main::closeEvent(QCloseEvent *event)
{
    // The close box (a close from the window system) only hides the window while a tray can
    // bring it back. A close the program asks for (Ctrl+Q, 終了, the session ending) ends it.
    if (event->spontaneous() && m_itmCloseToTray->isChecked() && m_tray && m_platform.trayAvailable()) {
        event->ignore();
        hide();
        return;
    }
    if (m_state.EditMode && !m_endingUnasked && !settleEditBeforeClose()) {
        event->ignore();
        return;
    }
    closeViewer();
    // A failed write is shown, and the window closes all the same: the user must always be
    // able to end the program.
    Guarded(m_platform, [this] { FormClose(); });
    QMainWindow::closeEvent(event);
    emit ended();
}

void TFrm_Main::FormClose()
{
    m_autosave->stop();
    const QRect outer = m_placement->outerBounds();
    settings::Settings values;
    values.Left = outer.left();
    values.Top = outer.top();
    values.Width = outer.width();
    values.Height = outer.height();
    values.Maximized = isMaximized();
    values.Text = memotext::Lines(m_memoPost);
    values.StayOnTop = m_itmAlwaysTop->isChecked();
    values.CheckDel = m_itmDelCheck->isChecked();
    values.CloseToTray = m_itmCloseToTray->isChecked();
    values.DesktopDark = m_colorSchemes->desktop()->prefersDark();
    // Still editing here only when nobody could be asked: the edit is kept for the next start.
    if (const PostCard *card = m_state.EditMode ? actions()->edited() : nullptr) {
        values.EditId = card->postId();
        values.EditText = memotext::Lines(m_memoEdt);
    }
    m_editAutosave->stop();
    settings::WriteSettings(settingsPath(), values);
}

void TFrm_Main::endUnasked()
{
    m_endingUnasked = true;
    close();
}

void TFrm_Main::showAndRaise()
{
    // A maximised window stays maximised.
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    // The window manager may keep the focus where it is; this is as far as a program can go.
    activateWindow();
}

void TFrm_Main::toggle()
{
    closeViewer();
    if (isVisible() && !isMinimized() && isActiveWindow())
        hide();
    else
        showAndRaise();
}

void TFrm_Main::showNew()
{
    closeViewer();
    showAndRaise();
    m_memoPost->setFocus();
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
