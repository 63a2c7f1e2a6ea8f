// The main window's design, its creation from Settings.ini, the first show and the close.
#include "F_Main.h"
#include "F_Viewer.h"
#include "settings.h"
#include "store.h"
#include "testplatform.h"
#include "testutil.h"
#include "windowfixture.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <memory>

using namespace testutil;

// Windows are built straight from the platform fixture over the temporary directory. Each test can
// therefore prepare or break Settings.ini before the window reads it.
class tst_MainWindow : public WindowTest
{
    Q_OBJECT

private slots:
    void components_data();
    void components();
    void menu();
    void firstStart_usesDefaults();
    void firstShow_setsCaptionAndFocus();
    void close_writesSettingsFile();
    void draft_restoredWithCaretAtEnd();
    void stayOnTop_appliedAndToggled();
    void settingsOnScreen_keptExactlyThroughCloseAndStart();
    void settingsOffScreen_movedOntoPrimaryScreen();
    void unreadableSettings_startsWithDefaultsAndReports();
    void failedSettingsWrite_reportedAndWindowCloses();
    void handEditedSettings_keptThroughClose();
    void viewer_oneWindowForManyOpenings();

private:
    std::unique_ptr<TFrm_Main> create();
    void showAndWait(TFrm_Main &window);
};

// The window is built but not shown. It has already read Settings.ini here, as the checks made
// before any show rely on.
std::unique_ptr<TFrm_Main> tst_MainWindow::create()
{
    return std::make_unique<TFrm_Main>(m_platform.make(m_dir->path()));
}

void tst_MainWindow::showAndWait(TFrm_Main &window)
{
    window.show();
    // Waiting for the window to be exposed matters because the first show sets the caption, the
    // focus and the final geometry, and reports a settings read error.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
}

void tst_MainWindow::components_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("text");
    // "visible" is the state right after the first show. The search bar's parts, the edit buttons
    // and the hidden helper widgets start out unseen.
    QTest::addColumn<bool>("visible");

    QTest::newRow("Pnl_Top") << "Pnl_Top"
                             << "QFrame"
                             << "" << true;
    QTest::newRow("Memo_Post") << "Memo_Post"
                               << "QPlainTextEdit"
                               << "" << true;
    QTest::newRow("Lbl_Count") << "Lbl_Count"
                               << "QLabel"
                               << "0 文字" << true;
    QTest::newRow("Btn_Post") << "Btn_Post"
                              << "QPushButton"
                              << "Post It !" << true;
    QTest::newRow("Memo_TMP") << "Memo_TMP"
                              << "QPlainTextEdit"
                              << "" << false;
    QTest::newRow("Memo_Edt") << "Memo_Edt"
                              << "QPlainTextEdit"
                              << "" << false;
    QTest::newRow("Pnl_Search") << "Pnl_Search"
                                << "QFrame"
                                << "" << false;
    QTest::newRow("Btn_Search_Close") << "Btn_Search_Close"
                                      << "QToolButton"
                                      << "✕" << false;
    QTest::newRow("Edit_Search") << "Edit_Search"
                                 << "QLineEdit"
                                 << "" << false;
    QTest::newRow("Btn_Search") << "Btn_Search"
                                << "QPushButton"
                                << "検索" << false;
    QTest::newRow("Box_Post") << "Box_Post"
                              << "QScrollArea"
                              << "" << true;
    QTest::newRow("Btn_Load") << "Btn_Load_00000000000000"
                              << "QPushButton"
                              << "▽" << true;
    QTest::newRow("Btn_Edt_Post") << "Btn_Edt_Post"
                                  << "QToolButton"
                                  << "編集" << false;
    QTest::newRow("Btn_Del_Post") << "Btn_Del_Post"
                                  << "QToolButton"
                                  << "削除" << false;
    QTest::newRow("Lbl_TMP") << "Lbl_TMP"
                             << "QLabel"
                             << "" << false;
}

void tst_MainWindow::components()
{
    QFETCH(QString, name);
    QFETCH(QString, className);
    QFETCH(QString, text);
    QFETCH(bool, visible);

    auto window = create();
    showAndWait(*window);
    auto *widget = window->findChild<QWidget *>(name);
    QVERIFY2(widget, qPrintable(name));
    // inherits also accepts subclasses, so the class column names a base the widget must derive
    // from. A failure prints the widget's real class.
    QVERIFY2(widget->inherits(className.toLatin1().constData()), widget->metaObject()->className());
    QCOMPARE(widget->isVisible(), visible);
    // A label is compared only when a text is given, while every button's caption must match in
    // any row.
    if (auto *label = qobject_cast<QLabel *>(widget); label && !text.isEmpty())
        QCOMPARE(label->text(), text);
    if (auto *button = qobject_cast<QAbstractButton *>(widget))
        QCOMPARE(button->text(), text);
}

void tst_MainWindow::menu()
{
    auto window = create();
    const QList<QAction *> bar = window->menuBar()->actions();
    QStringList texts;
    for (QAction *action : bar)
        texts.append(action->text());
    // The bar holds exactly these three entries, in this order.
    QCOMPARE(texts, QStringList({"設定", "ビューワー", "フォルダ選択"}));
    QCOMPARE(bar.at(1)->objectName(), QStringLiteral("Menu_Viewer"));
    QCOMPARE(bar.at(2)->objectName(), QStringLiteral("Menu_SelectDir"));

    const QList<QAction *> all = bar.at(0)->menu()->actions();
    // The three options come first; the colour scheme submenu follows a separator.
    QVERIFY(all.size() >= 5);
    QVERIFY(all.at(3)->isSeparator());
    QCOMPARE(all.at(4)->menu()->title(), QStringLiteral("配色"));
    // The first three entries are the checkable options. Only the search entry has a shortcut,
    // Ctrl+F.
    const QList<QAction *> items = all.mid(0, 3);
    QCOMPARE(items.at(0)->objectName(), QStringLiteral("Itm_AlwaysTop"));
    QCOMPARE(items.at(0)->text(), QStringLiteral("常に前面表示"));
    QCOMPARE(items.at(1)->objectName(), QStringLiteral("Itm_DelCheck"));
    QCOMPARE(items.at(1)->text(), QStringLiteral("削除時に確認する"));
    QCOMPARE(items.at(2)->objectName(), QStringLiteral("Itm_Search"));
    QCOMPARE(items.at(2)->text(), QStringLiteral("ポスト検索"));
    for (QAction *item : items)
        QVERIFY(item->isCheckable());
    QCOMPARE(items.at(2)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F));
    // Animation durations are in milliseconds: 300 for a post and 200 for a delete.
    QCOMPARE(window->findChild<QPropertyAnimation *>(QStringLiteral("Anm_Post"))->duration(), 300);
    QCOMPARE(window->findChild<QPropertyAnimation *>(QStringLiteral("Anm_Delete"))->duration(), 200);
}

void tst_MainWindow::firstStart_usesDefaults()
{
    auto window = create();
    QCOMPARE(window->windowTitle(), QStringLiteral("Nobrisk"));
    const MainState &state = window->state();
    // With no Settings.ini, the post folder defaults to Posts under the directory given to the
    // platform. The window loads ten days at a time and has none loaded yet.
    QCOMPARE(state.PostDir, m_dir->path() + QStringLiteral("/Posts"));
    QCOMPARE(state.DayWindow, 10);
    QCOMPARE(state.LoadedDays, 0);
    QCOMPARE(state.SearchText, QString());
    QCOMPARE(state.EditMode, false);
    const QFontMetrics metrics(window->findChild<QLabel *>(QStringLiteral("Lbl_TMP"))->font());
    // LineHeight is the line spacing of Lbl_TMP's font, which makes that hidden label the measure
    // for text.
    QCOMPARE(state.LineHeight, float(metrics.lineSpacing()));

    QVERIFY(!window->findChild<QAction *>(QStringLiteral("Itm_AlwaysTop"))->isChecked());
    QVERIFY(window->findChild<QAction *>(QStringLiteral("Itm_DelCheck"))->isChecked());
    QVERIFY(!(window->windowFlags() & Qt::WindowStaysOnTopHint));
    QCOMPARE(window->findChild<QPlainTextEdit *>(QStringLiteral("Memo_Post"))->toPlainText(), QString());

    showAndWait(*window);
    // The default frame is 280 by 480 at the origin.
    QCOMPARE(window->frameGeometry(), QRect(0, 0, 280, 480));
    // Showing writes nothing. Neither the settings file nor the post folder exists until it is
    // needed.
    QVERIFY(!QFileInfo::exists(iniPath()));
    QVERIFY(!QFileInfo::exists(state.PostDir));
    QVERIFY(m_platform.record->errors.isEmpty());
}

void tst_MainWindow::firstShow_setsCaptionAndFocus()
{
    // Only the post folder is stored. The caption gains the folder's name on the first show, not
    // at construction.
    settings::WritePostDir(iniPath(), m_dir->path() + QStringLiteral("/ノート"));
    auto window = create();
    QCOMPARE(window->windowTitle(), QStringLiteral("Nobrisk"));
    showAndWait(*window);
    QCOMPARE(window->windowTitle(), QStringLiteral("Nobrisk ノート"));
    // Focus reaches the memo only after the show has run through the event loop, hence QTRY.
    QTRY_COMPARE(QApplication::focusWidget(), window->findChild<QWidget *>(QStringLiteral("Memo_Post")));
}

void tst_MainWindow::close_writesSettingsFile()
{
    auto window = create();
    showAndWait(*window);
    QVERIFY(window->close());
    // A close writes every entry. The file starts with the UTF-8 byte-order mark, uses CRLF, puts
    // a blank line after each section, and writes the flags as 0 or 1.
    QCOMPARE(readBytes(iniPath()), QByteArray("\xEF\xBB\xBF"
                                              "[position]\r\nLeft=0\r\nTop=0\r\nWidth=280\r\nHeight=480\r\n\r\n"
                                              "[Content]\r\nText=\r\nStayOnTop=0\r\nCheckDel=1\r\n\r\n"));
}

void tst_MainWindow::draft_restoredWithCaretAtEnd()
{
    settings::Settings values;
    // Leading and trailing spaces and an empty middle line must all survive the round trip.
    values.Text = QStringList({" first", "", "last line "});
    settings::WriteSettings(iniPath(), values);

    auto window = create();
    auto *memo = window->findChild<QPlainTextEdit *>(QStringLiteral("Memo_Post"));
    QCOMPARE(memo->toPlainText(), QStringLiteral(" first\n\nlast line "));
    // The caret is placed at the end of the restored draft.
    QCOMPARE(memo->textCursor().position(), memo->toPlainText().size());
    showAndWait(*window);
    QTRY_VERIFY(memo->hasFocus());

    // A comma and quotes exercise the quoting of the comma-separated Text entry when the close
    // writes it.
    memo->appendPlainText(QStringLiteral("more, \"quoted\""));
    QVERIFY(window->close());
    QCOMPARE(settings::ReadSettings(iniPath(), QString()).Text,
             QStringList({" first", "", "last line ", "more, \"quoted\""}));
}

void tst_MainWindow::stayOnTop_appliedAndToggled()
{
    settings::Settings values;
    values.StayOnTop = true;
    values.CheckDel = false;
    settings::WriteSettings(iniPath(), values);

    auto window = create();
    auto *alwaysTop = window->findChild<QAction *>(QStringLiteral("Itm_AlwaysTop"));
    QVERIFY(alwaysTop->isChecked());
    QVERIFY(!window->findChild<QAction *>(QStringLiteral("Itm_DelCheck"))->isChecked());
    // StayOnTop is applied as a window flag before the first show.
    QVERIFY(window->windowFlags() & Qt::WindowStaysOnTopHint);
    showAndWait(*window);

    // Changing window flags hides a widget in Qt, so after the toggle the window must show itself
    // again.
    alwaysTop->trigger();
    QVERIFY(!alwaysTop->isChecked());
    QVERIFY(!(window->windowFlags() & Qt::WindowStaysOnTopHint));
    QVERIFY(window->isVisible());

    QVERIFY(window->close());
    const settings::Settings written = settings::ReadSettings(iniPath(), QString());
    QCOMPARE(written.StayOnTop, false);
    // CheckDel was false on reading and, left untouched, stays false when written.
    QCOMPARE(written.CheckDel, false);
}

void tst_MainWindow::settingsOnScreen_keptExactlyThroughCloseAndStart()
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // Odd offsets inside the primary screen show that the position is kept exactly, not snapped.
    const QRect stored(screen.left() + 37, screen.top() + 21, 300, 410);
    settings::Settings values;
    values.Left = stored.left();
    values.Top = stored.top();
    values.Width = stored.width();
    values.Height = stored.height();
    settings::WriteSettings(iniPath(), values);

    // The first round reads the file written here, and the second reads the one the first close
    // wrote, so any drift would show.
    for (int start = 0; start < 2; ++start) {
        auto window = create();
        showAndWait(*window);
        QCOMPARE(window->frameGeometry(), stored);
        QVERIFY(window->close());
        const settings::Settings written = settings::ReadSettings(iniPath(), QString());
        QCOMPARE(QRect(written.Left, written.Top, written.Width, written.Height), stored);
    }
}

void tst_MainWindow::settingsOffScreen_movedOntoPrimaryScreen()
{
    QRect everything;
    // This is the union of all screens. The stored corner lies 500 pixels beyond its bottom-right,
    // on no screen at all.
    for (const QScreen *screen : QGuiApplication::screens())
        everything |= screen->geometry();
    settings::Settings values;
    values.Left = everything.right() + 500;
    values.Top = everything.bottom() + 500;
    settings::WriteSettings(iniPath(), values);

    auto window = create();
    showAndWait(*window);
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    // The window is moved into the primary screen's available area, with its size still 280 by
    // 480.
    QVERIFY(available.contains(window->frameGeometry()));
    QCOMPARE(window->frameGeometry().size(), QSize(280, 480));
}

void tst_MainWindow::unreadableSettings_startsWithDefaultsAndReports()
{
    // A directory at the ini path makes the file impossible to open.
    QVERIFY(QDir().mkpath(iniPath()));
    auto window = create();
    QCOMPARE(window->state().DayWindow, 10);
    QCOMPARE(window->state().PostDir, m_dir->path() + QStringLiteral("/Posts"));
    // Construction only falls back to the defaults. The error is reported once, at the first show,
    // and names the path.
    QVERIFY(m_platform.record->errors.isEmpty());

    showAndWait(*window);
    QCOMPARE(m_platform.record->errors.size(), 1);
    QVERIFY2(m_platform.record->errors.first().startsWith(QStringLiteral("ファイル ") + iniPath() +
                                                          QStringLiteral(" は開けません。 ")),
             qPrintable(m_platform.record->errors.first()));
}

void tst_MainWindow::failedSettingsWrite_reportedAndWindowCloses()
{
    QVERIFY(QDir().mkpath(iniPath()));
    auto window = create();
    showAndWait(*window);
    // Errors from the first show are cleared, so that only the failed write on close is counted.
    m_platform.record->errors.clear();
    // The close still succeeds and hides the window even though the write fails.
    QVERIFY(window->close());
    QVERIFY(!window->isVisible());
    QCOMPARE(m_platform.record->errors.size(), 1);
}

void tst_MainWindow::handEditedSettings_keptThroughClose()
{
    // The hand-written file has a comment line, a section name in capitals, a lower-case key with
    // spaces around "=", and a Text entry that holds a quoted item and an empty last item.
    writeBytes(iniPath(), "; my settings\r\n[POSITION]\r\nleft = 100\r\n[Content]\r\nForDays=30\r\n"
                          "PostDir=/tmp/elsewhere\r\nText=a,\"b c\",\r\n");
    auto window = create();
    // The ForDays entry becomes DayWindow.
    QCOMPARE(window->state().DayWindow, 30);
    QCOMPARE(window->state().PostDir, QStringLiteral("/tmp/elsewhere"));
    // The trailing comma gives an empty last line, hence the final newline.
    QCOMPARE(window->findChild<QPlainTextEdit *>(QStringLiteral("Memo_Post"))->toPlainText(),
             QStringLiteral("a\nb c\n"));
    QVERIFY(window->close());
    const settings::Settings written = settings::ReadSettings(iniPath(), QString());
    QCOMPARE(written.ForDays, 30);
    QCOMPARE(written.PostDir, QStringLiteral("/tmp/elsewhere"));
    // The entries the window does not change, such as ForDays and PostDir, are written back as
    // they were read.
    QCOMPARE(written.Text, QStringList({"a", "b c", ""}));
}

void tst_MainWindow::viewer_oneWindowForManyOpenings()
{
    auto window = create();
    showAndWait(*window);
    auto *open = window->findChild<QAction *>(QStringLiteral("Menu_Viewer"));
    QList<QWidget *> shown;
    for (int opening = 0; opening < 3; ++opening) {
        // Each opening is modal, so trigger blocks. This zero-delay timer fires inside that modal
        // loop, records the active modal widget and closes it so that trigger can return.
        QTimer::singleShot(0, this, [&shown] {
            QWidget *modal = QApplication::activeModalWidget();
            shown.append(modal);
            if (modal)
                modal->close();
        });
        open->trigger();
    }
    const QList<TFrm_Viewer *> viewers = window->findChildren<TFrm_Viewer *>();
    // Three openings reuse a single viewer, and that viewer was the modal widget each time.
    QCOMPARE(viewers.size(), 1);
    QCOMPARE(shown, QList<QWidget *>({viewers.first(), viewers.first(), viewers.first()}));
    QCOMPARE(viewers.first()->windowTitle(), QStringLiteral("ポストビューワー"));
}

QTEST_MAIN(tst_MainWindow)
#include "tst_mainwindow.moc"
