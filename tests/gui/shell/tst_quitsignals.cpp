// SIGTERM, SIGINT and SIGHUP close the main window the normal way, so the draft is written.
#include "F_Main.h"
#include "quitsignals.h"
#include "settings.h"
#include "shell.h"
#include "store.h"
#include "testplatform.h"

#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

// Each row raises one signal inside this process while a Shell window runs, then reads the draft
// back from Settings.ini.
class tst_QuitSignals : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { store::SetAnsiCodePage("UTF-8"); }
    void signal_closesWindowAndWritesDraft_data();
    void signal_closesWindowAndWritesDraft();
    void destroyed_restoresFormerHandling();
};

void tst_QuitSignals::signal_closesWindowAndWritesDraft_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::newRow("SIGTERM") << SIGTERM;
    QTest::newRow("SIGINT") << SIGINT;
    QTest::newRow("SIGHUP") << SIGHUP;
}

void tst_QuitSignals::signal_closesWindowAndWritesDraft()
{
    QFETCH(int, signalNumber);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The running copy catches them.
    Shell shell(TestPlatform().make(dir.path()));
    shell.start();
    TFrm_Main &window = shell.window();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // A draft of two lines, the second holding a comma and quotes. ReadSettings must return both
    // lines unchanged.
    window.findChild<QPlainTextEdit *>(QStringLiteral("Memo_Post"))->setPlainText(QStringLiteral("下書き\n, \"2\""));

    // QTRY below keeps the event loop running until the window is hidden.
    QCOMPARE(::raise(signalNumber), 0);

    QTRY_VERIFY(!window.isVisible());
    QCOMPARE(settings::ReadSettings(dir.filePath(QStringLiteral("Settings.ini")), QString()).Text,
             (QStringList{QStringLiteral("下書き"), QStringLiteral(", \"2\"")}));
}

void tst_QuitSignals::destroyed_restoresFormerHandling()
{
    // SIGHUP is set to be ignored first and the old action is saved in before. That gives a known
    // former handling to come back to.
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction before = {};
    QCOMPARE(::sigaction(SIGHUP, &ignore, &before), 0);
    {
        const QuitSignals quitSignals;
        struct sigaction during = {};
        QCOMPARE(::sigaction(SIGHUP, nullptr, &during), 0);
        // While a QuitSignals lives, SIGHUP is no longer ignored.
        QVERIFY(during.sa_handler != SIG_IGN);
    }
    struct sigaction after = {};
    // One call reads the action left after destruction and puts back the runner's original one.
    QCOMPARE(::sigaction(SIGHUP, &before, &after), 0);
    QVERIFY(after.sa_handler == SIG_IGN);
}

QTEST_MAIN(tst_QuitSignals)
#include "tst_quitsignals.moc"
