// The window by keyboard outside the cards: F10 into the menus, the viewer's key, Tab out of
// the viewer's grid, the timeline's paging keys and the tooltips that name the keys.
#include "F_Main.h"
#include "F_Viewer.h"
#include "store.h"
#include "testutil.h"
#include "windowbounds.h"
#include "windowfixture.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>

using namespace Qt::StringLiterals;
using namespace testutil;

class tst_MenuKeys : public WindowTest
{
    Q_OBJECT

private slots:
    void f10_opensSettingMenu();
    void ctrlShiftV_opensViewer();
    void accessKeys_reachTheBar();
    void viewerShortcut_isNamed();
    void tab_leavesViewerGrid();
    void pagingKeys_scrollTimeline_data();
    void pagingKeys_scrollTimeline();

private:
    TFrm_Main &start();
    // Presses the key in the window and returns the caption of the viewer it opened, or
    // "(no viewer)".
    static QString viewerSeenAfter(TFrm_Main &window, Qt::Key key, Qt::KeyboardModifiers modifiers);
};

TFrm_Main &tst_MenuKeys::start()
{
    TFrm_Main &window = showWindow();
    QApplication::setActiveWindow(&window);
    return window;
}

QString tst_MenuKeys::viewerSeenAfter(TFrm_Main &window, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QString seen = u"(no viewer)"_s;
    // The viewer is modal: look at it from inside its own event loop, then close it. The timer
    // dies with this call, so a key that opens nothing leaves nothing behind.
    QTimer look;
    look.setSingleShot(true);
    QObject::connect(&look, &QTimer::timeout, &window, [&window, &seen] {
        if (auto *viewer = window.findChild<TFrm_Viewer *>(); viewer && viewer->isVisible()) {
            seen = viewer->windowTitle();
            viewer->reject();
        }
    });
    look.start(0);
    QTest::keyClick(&window, key, modifiers);
    return seen;
}

void tst_MenuKeys::f10_opensSettingMenu()
{
    TFrm_Main &window = start();
    auto *setting = window.findChild<QMenu *>(u"Menu_Setting"_s);
    QVERIFY(!setting->isVisible());

    QTest::keyClick(&window, Qt::Key_F10);

    QTRY_VERIFY(setting->isVisible());
    QCOMPARE(QApplication::activePopupWidget(), setting);
    // Down and Enter reach an item: the first one, 常に前面表示.
    QTest::keyClick(setting, Qt::Key_Down);
    QCOMPARE(setting->activeAction()->objectName(), u"Itm_AlwaysTop"_s);
    QTest::keyClick(setting, Qt::Key_Escape);
    QTRY_VERIFY(!setting->isVisible());
}

void tst_MenuKeys::ctrlShiftV_opensViewer()
{
    TFrm_Main &window = start();
    QCOMPARE(viewerSeenAfter(window, Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier), u"ポストビューワー"_s);
}

// Alt and a letter reach each item of the bar, as mnemonics would.
void tst_MenuKeys::accessKeys_reachTheBar()
{
    TFrm_Main &window = start();
    auto *setting = window.findChild<QMenu *>(u"Menu_Setting"_s);
    QTest::keyClick(&window, Qt::Key_S, Qt::AltModifier);
    QTRY_COMPARE(QApplication::activePopupWidget(), setting);
    QTest::keyClick(setting, Qt::Key_Escape);
    QTRY_VERIFY(!setting->isVisible());

    QCOMPARE(viewerSeenAfter(window, Qt::Key_V, Qt::AltModifier), u"ポストビューワー"_s);

    const QString other = m_dir->path() + u"/Other"_s;
    QVERIFY(QDir().mkpath(other));
    m_platform.record->folderAnswer = other;
    QApplication::setActiveWindow(&window); // back from the viewer
    QTest::keyClick(&window, Qt::Key_F, Qt::AltModifier);
    QCOMPARE(window.windowTitle(), windowbounds::MainCaption(other));
    QCOMPARE(window.findChild<QAction *>(u"Menu_SelectDir"_s)->toolTip(), u"フォルダ選択 (Alt+F)"_s);
}

void tst_MenuKeys::viewerShortcut_isNamed()
{
    TFrm_Main &window = start();
    auto *viewer = window.findChild<QAction *>(u"Menu_Viewer"_s);
    QCOMPARE(viewer->text(), u"ビューワー"_s);
    QCOMPARE(viewer->shortcut(), QKeySequence(u"Ctrl+Shift+V"_s));
    QCOMPARE(viewer->toolTip(), u"ビューワーを開く (Ctrl+Shift+V)"_s);
    QCOMPARE(window.findChild<QAction *>(u"Itm_Search"_s)->toolTip(), u"ポスト検索 (Ctrl+F)"_s);
}

void tst_MenuKeys::tab_leavesViewerGrid()
{
    makePost(postDir(), u"20240304080000"_s, "one");
    makePost(postDir(), u"20240304081000"_s, "two");
    TFrm_Viewer viewer(m_platform.make(m_dir->path()), [this] { return postDir(); });
    viewer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&viewer));
    QApplication::setActiveWindow(&viewer);
    auto *grid = viewer.findChild<QTableView *>(u"Grd_Post"_s);
    QTRY_COMPARE(grid->model()->rowCount(), 2);
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(0, 0));
    QTRY_VERIFY(grid->hasFocus());

    QTest::keyClick(grid, Qt::Key_Tab);

    QVERIFY(!grid->hasFocus());
    // The grid is last in the tab order, so Tab goes round to the first date.
    QCOMPARE(QApplication::focusWidget(), viewer.findChild<QDateEdit *>(u"DateEdit_To"_s));
    QCOMPARE(grid->currentIndex(), grid->model()->index(0, 0));

    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), viewer.findChild<QPushButton *>(u"Btn_Opt"_s));
}

void tst_MenuKeys::pagingKeys_scrollTimeline_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");

    QTest::newRow("Page Down") << int(Qt::Key_PageDown) << u"top"_s << u"lower"_s;
    QTest::newRow("Page Up") << int(Qt::Key_PageUp) << u"bottom"_s << u"higher"_s;
    QTest::newRow("End") << int(Qt::Key_End) << u"top"_s << u"bottom"_s;
    QTest::newRow("Home") << int(Qt::Key_Home) << u"bottom"_s << u"top"_s;
}

void tst_MenuKeys::pagingKeys_scrollTimeline()
{
    QFETCH(int, key);
    QFETCH(QString, from);
    QFETCH(QString, to);
    for (int i = 0; i < 30; ++i)
        makePost(postDir(), u"202403040800%1"_s.arg(i, 2, 10, QChar(u'0')), "a note\r\nof two lines");
    m_platform.record->clock = QDateTime(QDate(2024, 3, 4), QTime(12, 0));
    TFrm_Main &window = start();
    auto *timeline = window.findChild<QScrollArea *>(u"Box_Post"_s);
    QScrollBar *bar = timeline->verticalScrollBar();
    QTRY_VERIFY(bar->maximum() > 2 * bar->pageStep());
    const int start = from == u"top" ? 0 : bar->maximum();
    bar->setValue(start);
    timeline->setFocus();
    QTRY_VERIFY(timeline->hasFocus());

    QTest::keyClick(timeline, Qt::Key(key));

    if (to == u"top")
        QCOMPARE(bar->value(), 0);
    else if (to == u"bottom")
        QCOMPARE(bar->value(), bar->maximum());
    else if (to == u"lower")
        QCOMPARE(bar->value(), start + bar->pageStep());
    else
        QCOMPARE(bar->value(), start - bar->pageStep());
}

QTEST_MAIN(tst_MenuKeys)
#include "tst_menukeys.moc"
