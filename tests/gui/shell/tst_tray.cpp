// The tray icon and closing into it: only where the desktop has a tray, and only for the close
// box; every close the program asks for ends it and writes the settings.
#include "F_Main.h"
#include "settings.h"
#include "shell.h"
#include "store.h"
#include "testutil.h"
#include "windowfixture.h"

#include <QAction>
#include <QCloseEvent>
#include <QDialog>
#include <QFile>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QtTest/qtestspontaneevent.h>

using namespace Qt::StringLiterals;

// The Shell is made by startWithTray in each test. It is reset before the fixture's own cleanup,
// which m_platform and m_dir come from.
class tst_Tray : public WindowTest
{
    Q_OBJECT

private slots:
    void cleanup()
    {
        m_shell.reset();
        WindowTest::cleanup();
    }

    void noTray_noIconNoItem_closeBoxEnds();
    void closeBox_hidesOnlyIntoTray_data();
    void closeBox_hidesOnlyIntoTray();
    void programClose_alwaysEnds_data();
    void programClose_alwaysEnds();
    void iconClick_togglesWindow();
    void newNote_showsWindowWithMemoFocused();
    void trayWhileViewerOpen_data();
    void trayWhileViewerOpen();
    void setting_readFromFile();

private:
    // The running copy, its window shown and painted, after which its tray comes.
    bool startWithTray(bool tray);
    TFrm_Main *window() const { return &m_shell->window(); }
    // A close as the window system sends it for the close box. Returns whether it was accepted.
    bool clickCloseBox();
    QAction *item() const { return window()->findChild<QAction *>(u"Itm_CloseToTray"_s); }
    QSystemTrayIcon *icon() const { return m_shell->findChild<QSystemTrayIcon *>(u"Tray"_s); }
    QAction *trayAction(const QString &name) const { return icon()->contextMenu()->findChild<QAction *>(name); }

    std::unique_ptr<Shell> m_shell;
};

bool tst_Tray::startWithTray(bool tray)
{
    // Set before the Shell is made, so the shell sees it from the start. Tests change it later to
    // act as a tray that went away.
    m_platform.record->trayAvailable = tray;
    m_shell = std::make_unique<Shell>(m_platform.make(m_dir->path()));
    // The spy is made before start, so the first paint cannot be missed.
    QSignalSpy painted(window(), &TFrm_Main::firstPainted);
    m_shell->start();
    // Waits for both exposure and firstPainted, since the tray comes only after the first paint.
    return QTest::qWaitForWindowExposed(window()) && QTest::qWaitFor([&painted] { return !painted.isEmpty(); });
}

bool tst_Tray::clickCloseBox()
{
    QCloseEvent event;
    // Marked spontaneous, as a close from the window system is. Only such a close counts as the
    // close box.
    QSpontaneKeyEvent::setSpontaneous(&event);
    // notify, as sendEvent would take the mark away again.
    QApplication::instance()->notify(window(), &event);
    // Accepted means the close went through; ignored means the window was hidden instead.
    return event.isAccepted();
}

void tst_Tray::noTray_noIconNoItem_closeBoxEnds()
{
    QVERIFY(startWithTray(false));
    QVERIFY(!icon());
    QCOMPARE(item()->associatedObjects(), QObjectList()); // on no menu
    // The item is checked even though no tray exists. The close box must still end the program,
    // and the setting must still be saved.
    item()->setChecked(true);
    QSignalSpy ended(window(), &TFrm_Main::ended);

    QVERIFY(clickCloseBox());

    QCOMPARE(ended.size(), 1);
    QVERIFY(settings::ReadSettings(iniPath(), QString()).CloseToTray);
}

void tst_Tray::closeBox_hidesOnlyIntoTray_data()
{
    QTest::addColumn<bool>("closeToTray");
    QTest::addColumn<bool>("trayStillThere");
    QTest::addColumn<bool>("hidden");
    QTest::newRow("item checked: hidden into the tray") << true << true << true;
    QTest::newRow("item unchecked: ends") << false << true << false;
    QTest::newRow("item checked, tray gone since: ends") << true << false << false;
}

void tst_Tray::closeBox_hidesOnlyIntoTray()
{
    QFETCH(bool, closeToTray);
    QFETCH(bool, trayStillThere);
    QFETCH(bool, hidden);
    QVERIFY(startWithTray(true));
    QTRY_VERIFY(icon());
    // With a tray the item sits in Menu_Setting and starts unchecked.
    QVERIFY(window()->findChild<QMenu *>(u"Menu_Setting"_s)->actions().contains(item()));
    QVERIFY(!item()->isChecked());
    if (closeToTray)
        item()->trigger();
    // Changed after start: the last row shows that the tray's presence at close time decides, not
    // at start.
    m_platform.record->trayAvailable = trayStillThere;
    QSignalSpy ended(window(), &TFrm_Main::ended);

    QCOMPARE(clickCloseBox(), !hidden);

    // An accepted close leaves the hiding to the window system; an ignored one hid the window.
    QCOMPARE(window()->isVisible(), !hidden);
    QCOMPARE(ended.size(), hidden ? 0 : 1);
    // Hidden, the program goes on and writes its settings when it really ends.
    QCOMPARE(QFileInfo::exists(iniPath()), !hidden);
}

void tst_Tray::programClose_alwaysEnds_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("hiddenFirst");
    // Ctrl+Q is sent as a key; 終了 triggers the tray action, once after the window was hidden into
    // the tray.
    QTest::newRow("Ctrl+Q") << u"Ctrl+Q"_s << false;
    QTest::newRow("終了") << u"quit"_s << false;
    QTest::newRow("終了 while in the tray") << u"quit"_s << true;
}

void tst_Tray::programClose_alwaysEnds()
{
    QFETCH(QString, how);
    QFETCH(bool, hiddenFirst);
    QVERIFY(startWithTray(true));
    // Close-to-tray is on, so the close box would hide the window; these closes must end the
    // program anyway.
    item()->trigger();
    window()->findChild<QPlainTextEdit *>(u"Memo_Post"_s)->setPlainText(u"下書き"_s);
    if (hiddenFirst)
        QVERIFY(!clickCloseBox());
    QSignalSpy ended(window(), &TFrm_Main::ended);

    if (how == u"Ctrl+Q")
        QTest::keyClick(window(), Qt::Key_Q, Qt::ControlModifier);
    else
        trayAction(u"Itm_TrayQuit"_s)->trigger();

    QCOMPARE(ended.size(), 1);
    const settings::Settings written = settings::ReadSettings(iniPath(), QString());
    QCOMPARE(written.CloseToTray, true);
    QCOMPARE(written.Text, QStringList(u"下書き"_s));
    // The line is written exactly like this, with CRLF on both sides.
    QVERIFY(testutil::readBytes(iniPath()).contains("\r\nCloseToTray=1\r\n"));
}

void tst_Tray::iconClick_togglesWindow()
{
    QVERIFY(startWithTray(true));
    window()->activateWindow();
    QTRY_VERIFY(window()->isActiveWindow());

    // Emitting activated directly stands in for a click on the tray icon.
    emit icon()->activated(QSystemTrayIcon::Trigger);
    QVERIFY(!window()->isVisible());
    // Only a plain click toggles; the context menu opens on its own.
    emit icon()->activated(QSystemTrayIcon::Context);
    QVERIFY(!window()->isVisible());
    emit icon()->activated(QSystemTrayIcon::Trigger);
    QVERIFY(window()->isVisible());
}

void tst_Tray::newNote_showsWindowWithMemoFocused()
{
    QVERIFY(startWithTray(true));
    // Four entries: three actions and the separator.
    QCOMPARE(icon()->contextMenu()->actions().size(), 4); // with a separator before 終了
    QCOMPARE(trayAction(u"Itm_TrayNew"_s)->text(), u"新しいメモ"_s);
    QCOMPARE(trayAction(u"Itm_TrayViewer"_s)->text(), u"ビューワー"_s);
    QCOMPARE(trayAction(u"Itm_TrayQuit"_s)->text(), u"終了"_s);
    // The focus is moved off the memo, so the item's refocusing can be seen.
    window()->findChild<QWidget *>(u"Btn_Post"_s)->setFocus();
    window()->hide();

    trayAction(u"Itm_TrayNew"_s)->trigger();

    QVERIFY(window()->isVisible());
    QCOMPARE(window()->focusWidget(), window()->findChild<QWidget *>(u"Memo_Post"_s));
}

void tst_Tray::trayWhileViewerOpen_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<bool>("viewerOpen");
    QTest::addColumn<bool>("windowShown");
    QTest::addColumn<bool>("memoFocused");
    QTest::addColumn<bool>("settingsWritten");
    QTest::newRow("新しいメモ closes the viewer") << u"Itm_TrayNew"_s << false << true << true << false;
    QTest::newRow("ビューワー keeps the one open") << u"Itm_TrayViewer"_s << true << true << false << false;
    QTest::newRow("終了 ends both") << u"Itm_TrayQuit"_s << false << false << false << true;
}

// The viewer is modal to the main window only, so the tray still answers while it is open.
void tst_Tray::trayWhileViewerOpen()
{
    QFETCH(QString, item);
    QFETCH(bool, viewerOpen);
    QVERIFY(startWithTray(true));
    window()->findChild<QWidget *>(u"Btn_Post"_s)->setFocus();
    // Captured inside the timer and checked after the trigger below returns.
    Qt::WindowModality modality = Qt::NonModal;
    bool openAfter = false;
    // Runs from the event loop once Menu_Viewer's trigger below has opened the viewer, so the tray
    // item is used while the viewer is open. reject then closes the viewer if it is still open.
    QTimer::singleShot(0, window(), [&] {
        auto *viewer = window()->findChild<QDialog *>(u"Frm_Viewer"_s);
        modality = viewer->windowModality();
        trayAction(item)->trigger();
        openAfter = viewer->isVisible();
        viewer->reject();
    });
    window()->findChild<QAction *>(u"Menu_Viewer"_s)->trigger();

    // Window-modal, that is modal to the main window only.
    QCOMPARE(modality, Qt::WindowModal);
    QCOMPARE(openAfter, viewerOpen);
    // QTEST compares against the named column of the current row.
    QTEST(window()->isVisible(), "windowShown");
    QTEST(window()->focusWidget() == window()->findChild<QWidget *>(u"Memo_Post"_s), "memoFocused");
    // The file exists only when 終了 ended the program.
    QTEST(QFile::exists(iniPath()), "settingsWritten");
}

void tst_Tray::setting_readFromFile()
{
    // The file holds only CloseToTray, and the item must come up checked from it.
    testutil::writeBytes(iniPath(), "[Content]\r\nCloseToTray=1\r\n");
    QVERIFY(startWithTray(true));
    QVERIFY(item()->isChecked());
    QCOMPARE(item()->text(), u"閉じるときトレイに格納"_s);

    // The close box hides into the tray because the setting was read from the file.
    QVERIFY(!clickCloseBox());
    QVERIFY(!window()->isVisible());
}

QTEST_MAIN(tst_Tray)
#include "tst_tray.moc"
