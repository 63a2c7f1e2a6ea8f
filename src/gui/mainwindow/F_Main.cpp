// The main window: its life (creation, first show, resize, close), the loads of the timeline,
// posting, the search bar, the folder choice and the menu commands.
#include "F_Main.h"

#include "F_Viewer.h"
#include "busycursor.h"
#include "cardactions.h"
#include "colorschememenu.h"
#include "composepanel.h"
#include "dayfoldersahead.h"
#include "daywindow.h"
#include "desktopappearance.h"
#include "guard.h"
#include "mainmenu.h"
#include "postcard.h"
#include "posteditor.h"
#include "postfeed.h"
#include "postmaker.h"
#include "searchbar.h"
#include "settings.h"
#include "store.h"
#include "textlines.h"
#include "timeline.h"
#include "trashundo.h"
#include "windowbounds.h"
#include "windowplacement.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QPropertyAnimation>

QString TFrm_Main::settingsPath() const
{
    return m_platform.settingsFile();
}

const MainState &TFrm_Main::state() const
{
    m_state.PostDir = m_feed->postDir();
    m_state.DayWindow = m_feed->dayWindow();
    m_state.LoadedDays = m_feed->loadedDays();
    m_state.SearchText = m_feed->searchText();
    m_state.EditMode = m_editor->isEditing();
    return m_state;
}

void TFrm_Main::FormCreate()
{
    m_memoTmp->hide();
    m_memoEdt->hide();
    // The cards' text takes the window's font; each card measures with it.
    m_state.LineHeight = float(fontMetrics().lineSpacing());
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
    m_feed->setDayWindow(values.ForDays);
    m_menu->alwaysTop()->setChecked(values.StayOnTop);
    m_menu->delCheck()->setChecked(values.CheckDel);
    m_menu->closeToTray()->setChecked(values.CloseToTray);
    m_menu->colorSchemes()->setChoice(values.ColorScheme, values.DesktopDark);
    m_feed->setPostDir(values.PostDir);
    m_editor->setKept({values.EditId, values.EditText});
    m_pnlTop->restoreDraft(
        values.Text, [this](const QStringList &lines) { settings::WriteDraft(settingsPath(), lines); },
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
    m_pnlTop->memo()->setFocus();
    setWindowTitle(windowbounds::MainCaption(m_feed->postDir()));
    QCoreApplication::processEvents();
    for (const QString &message : std::as_const(m_startErrors))
        m_platform.showError(message);
    m_startErrors.clear();
    m_maker->updateNotice();
    // At the very first start the post folder does not exist yet; the first post makes it.
    m_feed->loadStart();
}

void TFrm_Main::FormResize()
{
    m_timeline->fitCards();
}

// What the first paint does not need waits until it is on the screen.
void TFrm_Main::afterFirstPaint()
{
    Guarded(m_platform, [this] { m_feed->finishStart(); });
    m_menu->colorSchemes()->followDesktop();
    emit firstPainted();
}

// The viewer is made once and kept with its dates; it always reads the current post folder.
TFrm_Viewer *TFrm_Main::viewer()
{
    if (!m_frmViewer) {
        m_frmViewer = new TFrm_Viewer(
            m_platform, [this] { return m_feed->postDir(); }, this);
        // Modal to the main window alone: the tray icon, a window of its own, still answers
        // while the viewer is open.
        m_frmViewer->setWindowModality(Qt::WindowModal);
    }
    return m_frmViewer;
}

void TFrm_Main::startSoon(std::unique_ptr<DayFoldersAhead> ahead)
{
    m_feed->setViewFirst(true);
    m_feed->setDayFoldersAhead(std::move(ahead));
}

void TFrm_Main::Menu_ViewerClick()
{
    openViewer();
}

void TFrm_Main::openViewer()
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
    searchAllDays(m_pnlSearch->text());
}

void TFrm_Main::searchAllDays(const QString &filter)
{
    viewer()->SearchAll(filter);
    m_frmViewer->exec();
}

void TFrm_Main::Btn_Load_00000000000000Click()
{
    m_feed->loadMore();
}

void TFrm_Main::Memo_PostChangeTracking()
{
    m_pnlTop->updateCount();
}

void TFrm_Main::Btn_PostClick()
{
    const QString text = m_pnlTop->text();
    if (!textlines::IsBlank(text) && m_maker->mayPostToFolder()) {
        const QStringList lines = text.split(u'\n');
        const QString postFile = m_maker->write(lines);
        m_pnlTop->clear();
        m_maker->showNew(postFile, lines);
    }
    m_pnlTop->memo()->setFocus();
}

QString TFrm_Main::postLines(const QStringList &lines)
{
    return m_maker->postLines(lines);
}

void TFrm_Main::Anm_PostFinish()
{
    m_timeline->actions()->growFinished();
}

void TFrm_Main::ClearPosts()
{
    const BusyCursor busy;
    // An edit whose card goes away ends as a cancel does: nothing is written.
    m_editor->drop();
    m_feed->clear();
    QCoreApplication::processEvents();
}

// The search, closing the search bar and a new post folder all show the day window anew.
void TFrm_Main::reload()
{
    m_maker->updateNotice();
    ClearPosts();
    m_feed->reload();
}

void TFrm_Main::Itm_SearchClick()
{
    if (!m_menu->search()->isChecked()) {
        Btn_Search_CloseClick();
        return;
    }
    m_pnlSearch->open();
}

void TFrm_Main::Btn_SearchClick()
{
    m_feed->setSearchText(m_pnlSearch->text());
    reload();
}

void TFrm_Main::Btn_Search_CloseClick()
{
    m_pnlSearch->hide();
    m_menu->search()->setChecked(false);
    m_feed->setSearchText(QString());
    reload();
}

void TFrm_Main::Menu_SelectDirClick()
{
    const QString folder = m_platform.chooseFolder(QStringLiteral("フォルダ選択"), m_feed->postDir());
    if (folder.isEmpty())
        return;
    store::CheckPostDir(folder);
    // Saved first: when the settings cannot be written, the window stays with the old folder
    // rather than showing its cards while edits and loads address the new one.
    settings::WritePostDir(settingsPath(), folder);
    m_feed->setPostDir(folder);
    m_trash->clear();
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
    if (event->spontaneous() && m_menu->closeToTray()->isChecked() && m_hasTray && m_platform.trayAvailable()) {
        event->ignore();
        hide();
        return;
    }
    if (!m_endingUnasked && !m_editor->settleBeforeClose()) {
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

// Coming back to the window, the user sees the posts as their files are now, also where no
// change is told (a folder nobody watches).
bool TFrm_Main::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate)
        m_feed->checkNow();
    return QMainWindow::event(event);
}

void TFrm_Main::FormClose()
{
    m_pnlTop->stopAutosave();
    const QRect outer = m_placement->outerBounds();
    settings::Settings values;
    values.Left = outer.left();
    values.Top = outer.top();
    values.Width = outer.width();
    values.Height = outer.height();
    values.Maximized = isMaximized();
    values.Text = m_pnlTop->draftLines();
    values.StayOnTop = m_menu->alwaysTop()->isChecked();
    values.CheckDel = m_menu->delCheck()->isChecked();
    values.CloseToTray = m_menu->closeToTray()->isChecked();
    values.DesktopDark = m_menu->colorSchemes()->desktop()->prefersDark();
    // Still editing here only when nobody could be asked: the edit is kept for the next start.
    if (const std::optional<PostEditor::KeptEdit> kept = m_editor->takeForEnd()) {
        values.EditId = kept->postId;
        values.EditText = kept->lines;
    }
    settings::WriteSettings(settingsPath(), values);
}

void TFrm_Main::addCloseToTray()
{
    m_hasTray = true;
    m_menu->addCloseToTray();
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
    m_pnlTop->memo()->setFocus();
}

void TFrm_Main::Itm_AlwaysTopClick()
{
    const bool onTop = m_menu->alwaysTop()->isChecked();
    if (bool(windowFlags() & Qt::WindowStaysOnTopHint) == onTop)
        return;
    const bool wasVisible = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    // Changing a window flag hides the window.
    if (wasVisible)
        show();
}

// The edit the last run kept aside goes back on its card; when the card is not shown, to the end
// of the compose memo, so that nothing typed is lost.
void TFrm_Main::restoreKeptEdit()
{
    m_editor->restoreKept([this](const PostEditor::KeptEdit &kept) {
        m_pnlTop->appendToDraft(kept.lines.join(u'\n'));
        // On disk as the draft before it leaves the keys it was kept in.
        settings::WriteDraft(settingsPath(), m_pnlTop->draftLines());
        m_platform.showError(
            QStringLiteral("編集中だったポスト %1 が見つかりません。編集内容は投稿欄の末尾に移しました。")
                .arg(kept.postId));
    });
}
