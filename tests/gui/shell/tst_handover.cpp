// One running copy per settings file: later starts of the real program hand their command line
// to it (a window in this test, or another nobrisk), and --post writes a note with or without
// one.
#include "F_Main.h"
#include "activationtoken.h"
#include "commandline.h"
#include "composer.h"
#include "errors.h"
#include "handoverclient.h"
#include "settings.h"
#include "shell.h"
#include "store.h"
#include "testplatform.h"
#include "testutil.h"

#include <QDirIterator>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// The three bytes every post file starts with. The data rows prepend them to the expected text.
const QByteArray Bom = "\xEF\xBB\xBF";

// The exit code and both output streams of one finished run. exitCode stays -1 until finish fills
// it.
struct Result
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

} // namespace

// Starts the built program as a separate process from a copy in a temporary folder. It runs either
// alone or against a window of this process that plays the running copy.
class tst_Handover : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void post_writesNoteAndPrintsPath_data();
    void post_writesNoteAndPrintsPath();
    void post_withoutCopy_needsNoDisplay();
    void post_blankOrNotUtf8_writesNothing_data();
    void post_blankOrNotUtf8_writesNothing();
    void post_unwritableFolder_failsWithWindowMessage_data();
    void post_unwritableFolder_failsWithWindowMessage();
    void post_tenAtOnce_tenFiles_data();
    void post_tenAtOnce_tenFiles();
    void window_commands_data();
    void window_commands();
    void secondStart_handsOverToRunningCopy();
    void staleSocket_isReplaced();
    void otherSettingsFile_runsSideBySide();
    void secondStart_carriesActivationToken_data();
    void secondStart_carriesActivationToken();
    void activationToken_lentOnlyOnWayland_data();
    void activationToken_lentOnlyOnWayland();

private:
    void startWindow();
    // The program sits in m_dir, so the Settings.ini and Posts that it and the tests use resolve
    // beside it.
    QString exe() const { return m_dir->filePath(u"nobrisk"_s); }
    QString postDir() const { return m_dir->filePath(u"Posts"_s); }
    // This process and the started programs both derive the socket name from the Settings.ini
    // path. A new folder per test therefore means a new name, and otherSettingsFile_runsSideBySide
    // checks that two folders give two names.
    QString name() const { return HandoverName(m_dir->filePath(u"Settings.ini"_s)); }
    QProcess *start(const QStringList &arguments, const QByteArray &input = {});
    void finish(QProcess *process, Result *result);
    void run(const QStringList &arguments, const QByteArray &input, Result *result);
    QStringList postFiles() const;

    // Recreated in init and reset in cleanup, so each test function starts with an empty folder.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Lives for the whole test case, because its path is exported as XDG_RUNTIME_DIR for every
    // test.
    QTemporaryDir m_runtime;
    // Reset in init. Its record collects the error messages the window would show and the tray
    // flag.
    TestPlatform m_platform;
    std::unique_ptr<Shell> m_shell;
    TFrm_Main *m_window = nullptr;
    // Every process that start() makes. cleanup kills and deletes each one, even when a test
    // failed midway.
    QList<QProcess *> m_processes;
};

void tst_Handover::initTestCase()
{
    QVERIFY(m_runtime.isValid());
    // The sockets of this test and of the programs it starts live in a folder of its own.
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
    // Their data folder, and so their trash, too.
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_runtime.filePath(u"data"_s)));
    // Set once for the whole test case, before any window is made in this process.
    store::SetAnsiCodePage("UTF-8");
}

// A folder that holds the program: Settings.ini and Posts go beside it, as for a portable copy.
void tst_Handover::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // A hard link is tried first because it costs nothing. When ::link fails, for instance across
    // file systems, a real copy is made instead.
    if (::link(NOBRISK_EXE, QFile::encodeName(exe()).constData()) != 0)
        QVERIFY(QFile::copy(u"" NOBRISK_EXE ""_s, exe()));
    // A fresh platform, so errors recorded by one test never show up in the next.
    m_platform = TestPlatform();
}

void tst_Handover::cleanup()
{
    // Each process still running is killed and waited for before its folder is removed below.
    for (QProcess *process : std::as_const(m_processes)) {
        process->kill();
        process->waitForFinished();
        delete process;
    }
    m_processes.clear();
    // The shell goes before the folder. m_window pointed into the shell, so it is cleared with it.
    m_shell.reset();
    m_window = nullptr;
    m_dir.reset();
}

// The running copy: a window of this process, listening once it is painted, as the program does.
void tst_Handover::startWindow()
{
    // The shell is built over this test's folder and started under the folder's handover name.
    m_shell = std::make_unique<Shell>(m_platform.make(m_dir->path()));
    m_window = &m_shell->window();
    m_shell->start(name());
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    // Polled until the window's server accepts, so later runs never race the copy's start.
    QTRY_VERIFY(HandoverClient().connectTo(name()));
}

QProcess *tst_Handover::start(const QStringList &arguments, const QByteArray &input)
{
    // Owned through m_processes; cleanup deletes it.
    auto *process = new QProcess;
    m_processes.append(process);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // LANG is set to a UTF-8 locale and LC_ALL is removed, since LC_ALL would override LANG. The
    // program then sees UTF-8 whatever the machine's locale.
    environment.insert(u"LANG"_s, u"C.UTF-8"_s);
    environment.remove(u"LC_ALL"_s);
    process->setProcessEnvironment(environment);
    process->start(exe(), arguments);
    // The input is written and the channel closed right after starting. A program reading stdin
    // ("-") thus gets these bytes and then end of input, or end of input at once when input is
    // empty.
    process->write(input);
    process->closeWriteChannel();
    return process;
}

// Waits with the event loop running, so that a window of this process can answer.
void tst_Handover::finish(QProcess *process, Result *result)
{
    // A blocking waitForFinished would stall this process's event loop, and a window here could
    // not answer the handover. QTRY polls while it processes events, for up to 60000 ms.
    QTRY_COMPARE_WITH_TIMEOUT(process->state(), QProcess::NotRunning, 60000);
    // A crash or kill fails here instead of yielding an exit code that means nothing.
    QCOMPARE(process->exitStatus(), QProcess::NormalExit);
    result->exitCode = process->exitCode();
    result->out = process->readAllStandardOutput();
    result->err = process->readAllStandardError();
}

void tst_Handover::run(const QStringList &arguments, const QByteArray &input, Result *result)
{
    finish(start(arguments, input), result);
}

QStringList tst_Handover::postFiles() const
{
    QStringList files;
    // Searches subfolders because each post lies in a folder of its own, as the pattern below
    // shows. The list is sorted so that it compares regardless of directory order.
    QDirIterator it(postDir(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(it.next());
    files.sort();
    return files;
}

void tst_Handover::post_writesNoteAndPrintsPath_data()
{
    QTest::addColumn<bool>("copyRuns");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("bytes");

    // Every row is added twice: once with a window of this process as the copy, once with no copy.
    for (const bool copyRuns : {false, true}) {
        const char *where = copyRuns ? "running copy" : "no copy";
        QTest::addRow("%s: words", where)
            << copyRuns << QStringList{u"--post"_s, u"今日は"_s, u"晴れ"_s} << QByteArray() << Bom + "今日は 晴れ";
        // CRLF, LF and a lone CR all become CRLF. The blank line and the leading spaces are kept,
        // and the final LF is dropped.
        QTest::addRow("%s: stdin, three kinds of line break", where)
            << copyRuns << QStringList{u"--post"_s, u"-"_s} << QByteArray("買い物\r\n  牛乳\n\n卵\r🍙\n")
            << Bom + "買い物\r\n  牛乳\r\n\r\n卵\r\n🍙";
        // Of two trailing LFs only the last is dropped, so "メモ\n\n" becomes "メモ\r\n".
        QTest::addRow("%s: stdin, last of two breaks kept", where)
            << copyRuns << QStringList{u"--post"_s, u"-"_s} << QByteArray("メモ\n\n") << Bom + "メモ\r\n";
    }
}

void tst_Handover::post_writesNoteAndPrintsPath()
{
    QFETCH(bool, copyRuns);
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, bytes);
    if (copyRuns) {
        startWindow();
        // A draft is put in the memo before the post, so the test can check that the handover
        // leaves it alone.
        m_window->findChild<QPlainTextEdit *>(u"Memo_Post"_s)->setPlainText(u"下書き"_s);
    }

    Result result;
    run(arguments, input, &result);

    QCOMPARE(result.err, QByteArray());
    QCOMPARE(result.exitCode, 0);
    const QStringList files = postFiles();
    QCOMPARE(files.size(), 1);
    // stdout holds exactly the path of the single file, followed by a newline.
    QCOMPARE(result.out, files.first().toUtf8() + '\n');
    QCOMPARE(testutil::readBytes(files.first()), bytes);
    if (copyRuns) {
        // The window's clock names the post, its card is there, and the draft is untouched.
        QCOMPARE(files.first(), store::PostFileOf(postDir(), u"20240304090507"_s));
        QVERIFY(m_window->findChild<QWidget *>(u"Pnl_Post_20240304090507"_s));
        QCOMPARE(m_window->findChild<QPlainTextEdit *>(u"Memo_Post"_s)->toPlainText(), u"下書き"_s);
        QCOMPARE(m_platform.record->errors, QStringList());
    } else {
        // Without a copy the real clock names the post. The folder is eight digits, and the file
        // repeats them (the \1 back-reference) followed by six more, e.g.
        // Posts/20240304/20240304090507.txt.
        QVERIFY2(QRegularExpression(u"^%1/(\\d{8})/\\1\\d{6}\\.txt$"_s.arg(QRegularExpression::escape(postDir())))
                     .match(files.first())
                     .hasMatch(),
                 qPrintable(files.first()));
    }
}

// Without a running copy nothing of the window's world is touched: no display is needed.
void tst_Handover::post_withoutCopy_needsNoDisplay()
{
    // xcb is requested but no display variable is set, so opening a window would fail. A clean
    // exit 0 with one file written therefore shows that --post alone stays away from the window
    // system.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
    environment.remove(u"DISPLAY"_s);
    environment.remove(u"WAYLAND_DISPLAY"_s);
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(exe(), {u"--post"_s, u"headless"_s});
    // A blocking wait is fine here, because nothing in this process has to answer.
    QVERIFY(process.waitForFinished(30000));

    QCOMPARE(process.readAllStandardError(), QByteArray());
    QCOMPARE(process.exitCode(), 0);
    QCOMPARE(postFiles().size(), 1);
}

void tst_Handover::post_blankOrNotUtf8_writesNothing_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("message");

    // The expected texts come from commandline's own functions, so the test follows their wording.
    const QString blank = commandline::BlankTextMessage();
    QTest::newRow("no words") << QStringList{u"--post"_s} << QByteArray() << blank;
    QTest::newRow("blank words") << QStringList{u"--post"_s, u" "_s, u"\t"_s} << QByteArray() << blank;
    // Spaces, tabs and line breaks alone count as blank.
    QTest::newRow("blank stdin") << QStringList{u"--post"_s, u"-"_s} << QByteArray(" \r\n\t\n\n") << blank;
    QTest::newRow("empty stdin") << QStringList{u"--post"_s, u"-"_s} << QByteArray() << blank;
    // Bytes that are not valid UTF-8 get the second message, not the blank one.
    QTest::newRow("stdin in Shift_JIS") << QStringList{u"--post"_s, u"-"_s} << QByteArray("\x83\x81\x83\x82\n")
                                        << commandline::NotUtf8Message();
}

void tst_Handover::post_blankOrNotUtf8_writesNothing()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, input);
    QFETCH(QString, message);

    Result result;
    run(arguments, input, &result);

    // Rejected input gives exit code 2, the message plus a newline on stderr and nothing on
    // stdout. The Posts folder is not even created.
    QCOMPARE(result.exitCode, 2);
    QCOMPARE(QString::fromUtf8(result.err), message + u'\n');
    QCOMPARE(result.out, QByteArray());
    QVERIFY(!QFileInfo::exists(postDir()));
}

void tst_Handover::post_unwritableFolder_failsWithWindowMessage_data()
{
    QTest::addColumn<bool>("copyRuns");
    QTest::newRow("no copy") << false;
    QTest::newRow("running copy") << true;
}

// A post folder under a plain file cannot be made, whoever runs the test.
void tst_Handover::post_unwritableFolder_failsWithWindowMessage()
{
    QFETCH(bool, copyRuns);
    // A plain file named "file": nothing can be created below it.
    testutil::writeBytes(m_dir->filePath(u"file"_s), "not a folder");
    const QString blocked = m_dir->filePath(u"file/Posts"_s);
    // Settings.ini points the post folder below that file.
    settings::WritePostDir(m_dir->filePath(u"Settings.ini"_s), blocked);
    // The expected error comes from running the same composer::MakePost in this process. The check
    // below makes sure that attempt really failed.
    const QString expected = testutil::errorOf([&] {
        composer::MakePost(
            blocked, {u"x"_s}, [] { return QDateTime::currentDateTime(); }, [](int) {});
    });
    QVERIFY(expected != u"(no error)"_s);
    if (copyRuns) {
        startWindow();
        // The window has said at start that it cannot list the folder; only that.
        QCOMPARE(m_platform.record->errors.size(), 1);
        // Cleared, so the final check sees only what the handed-over post raised.
        m_platform.record->errors.clear();
    }

    Result result;
    run({u"--post"_s, u"メモ"_s}, {}, &result);

    // A failed write exits with 1, unlike the 2 given for rejected input.
    QCOMPARE(result.exitCode, 1);
    // The post ID in the message is the second of the attempt.
    const QRegularExpression postFile(u"/\\d{8}/\\d{14}\\.txt"_s);
    // The two attempts run in different seconds, so their post paths differ. Both sides replace
    // "/<8 digits>/<14 digits>.txt" with "/ID.txt" before comparing. stderr must be the dialog
    // text plus a newline.
    QCOMPARE(QString::fromUtf8(result.err).replace(postFile, u"/ID.txt"_s),
             errors::DialogText(expected).replace(postFile, u"/ID.txt"_s) + u'\n');
    QCOMPARE(result.out, QByteArray());
    if (copyRuns)
        QCOMPARE(m_platform.record->errors, QStringList()); // told to the command, not in a dialog
}

void tst_Handover::post_tenAtOnce_tenFiles_data()
{
    // Reuses the "no copy" and "running copy" rows with their copyRuns column.
    post_unwritableFolder_failsWithWindowMessage_data();
}

// Started together, ten posts find the same second free; each must still get a file of its own.
void tst_Handover::post_tenAtOnce_tenFiles()
{
    QFETCH(bool, copyRuns);
    if (copyRuns)
        startWindow();
    QList<QProcess *> processes;
    // All ten are started before any is awaited, so they run at the same time. The arguments
    // "note" and i are posted as "note i".
    for (int i = 0; i < 10; ++i)
        processes.append(start({u"--post"_s, u"note"_s, QString::number(i)}));

    QStringList printed;
    for (QProcess *process : std::as_const(processes)) {
        Result result;
        finish(process, &result);
        QCOMPARE(result.err, QByteArray());
        QCOMPARE(result.exitCode, 0);
        // Each run prints its own path; trimmed drops the newline.
        printed.append(QString::fromUtf8(result.out).trimmed());
    }

    printed.sort();
    // The sorted printed paths must equal the files found. That means ten distinct files, none
    // printed twice and no extra file.
    QCOMPARE(postFiles(), printed);
    QStringList texts;
    for (const QString &file : postFiles())
        texts.append(QString::fromUtf8(testutil::readBytes(file)));
    texts.sort();
    QStringList expected;
    for (int i = 0; i < 10; ++i)
        expected.append(QString::fromUtf8(Bom) + u"note "_s + QString::number(i));
    // Each of the ten texts must appear exactly once.
    QCOMPARE(texts, expected);
    if (copyRuns)
        QCOMPARE(m_window->findChildren<QWidget *>(QRegularExpression(u"^Pnl_Post_\\d{14}$"_s)).size(), 10);
}

void tst_Handover::window_commands_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<bool>("memoFocused");

    // before is "hidden", "minimised" or, for anything else, active. visible and memoFocused
    // describe the window after the run.
    QTest::newRow("toggle a hidden window: shown") << u"hidden"_s << QStringList{u"--toggle"_s} << true << false;
    QTest::newRow("toggle the active window: hidden") << u"active"_s << QStringList{u"--toggle"_s} << false << false;
    QTest::newRow("toggle a minimised window: shown") << u"minimised"_s << QStringList{u"--toggle"_s} << true << false;
    QTest::newRow("start again: minimised window shown") << u"minimised"_s << QStringList() << true << false;
    QTest::newRow("start again: hidden window shown") << u"hidden"_s << QStringList() << true << false;
    QTest::newRow("new note: hidden window shown, memo focused")
        << u"hidden"_s << QStringList{u"--new"_s} << true << true;
    QTest::newRow("new note: active window stays") << u"active"_s << QStringList{u"--new"_s} << true << true;
}

void tst_Handover::window_commands()
{
    QFETCH(QString, before);
    QFETCH(QStringList, arguments);
    QFETCH(bool, visible);
    QFETCH(bool, memoFocused);
    startWindow();
    if (before == u"hidden") {
        m_window->hide();
    } else if (before == u"minimised") {
        m_window->showMinimized();
        QTRY_VERIFY(m_window->isMinimized());
    } else {
        m_window->activateWindow();
        QTRY_VERIFY(m_window->isActiveWindow());
    }
    // The focus away from the memo, so that --new has something to do.
    m_window->findChild<QWidget *>(u"Btn_Post"_s)->setFocus();
    QCOMPARE(m_window->focusWidget(), m_window->findChild<QWidget *>(u"Btn_Post"_s));

    Result result;
    run(arguments, {}, &result);

    // Every window command exits 0 and prints nothing, whatever it did to the window.
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.out, QByteArray());
    QCOMPARE(m_window->isVisible(), visible);
    if (visible)
        QVERIFY(!m_window->isMinimized());
    if (memoFocused)
        QCOMPARE(m_window->focusWidget(), m_window->findChild<QWidget *>(u"Memo_Post"_s));
}

// The real program both times: the second start hands over and ends, the first one goes on and
// makes the second's post.
void tst_Handover::secondStart_handsOverToRunningCopy()
{
    // The real program starts with no copy running and becomes the copy once its name accepts
    // connections.
    QProcess *first = start({});
    QTRY_VERIFY_WITH_TIMEOUT(HandoverClient().connectTo(name()), 30000);

    Result second;
    // With no arguments, the second start exits 0 while the first keeps running.
    run({}, {}, &second);
    QCOMPARE(second.exitCode, 0);
    QCOMPARE(first->state(), QProcess::Running);

    Result post;
    run({u"--post"_s, u"via"_s, u"copy"_s}, {}, &post);
    QCOMPARE(post.exitCode, 0);
    // Exactly one file exists, and the path the second start printed is that file.
    QCOMPARE(postFiles(), QStringList(QString::fromUtf8(post.out).trimmed()));
    QCOMPARE(testutil::readBytes(postFiles().first()), Bom + "via copy");

    // Ended by the system, the copy writes its settings and its socket goes away with it.
    first->terminate();
    Result ended;
    finish(first, &ended);
    // Ended by SIGTERM, it still exits normally with 0, which finish checks through NormalExit.
    QCOMPARE(ended.exitCode, 0);
    QVERIFY(QFileInfo::exists(m_dir->filePath(u"Settings.ini"_s)));
    // Once the copy is gone the name no longer answers.
    QVERIFY(!HandoverClient().connectTo(name()));
}

// A copy killed outright leaves its socket file; the next start must not take it for a copy.
void tst_Handover::staleSocket_isReplaced()
{
    // Leaves a socket file that no one listens on, as a killed copy would.
    QVERIFY(testutil::makeSocketFile(name()));
    QVERIFY(!HandoverClient().connectTo(name()));
    Result direct;
    // With nothing answering, the post is written directly and the run exits 0.
    run({u"--post"_s, u"alone"_s}, {}, &direct);
    QCOMPARE(direct.exitCode, 0);
    QCOMPARE(postFiles().size(), 1);

    // A normal start must then claim the name despite the leftover file.
    QProcess *copy = start({});
    QTRY_VERIFY_WITH_TIMEOUT(HandoverClient().connectTo(name()), 30000);
    QCOMPARE(copy->state(), QProcess::Running);
}

// A second program folder has its own Settings.ini: its start opens a window of its own.
void tst_Handover::otherSettingsFile_runsSideBySide()
{
    startWindow();
    QTemporaryDir other;
    QVERIFY(other.isValid());
    const QString otherExe = other.filePath(u"nobrisk"_s);
    QVERIFY(QFile::copy(exe(), otherExe));
    // The copy takes the original's permissions, executable bit included.
    QFile::setPermissions(otherExe, QFile::permissions(exe()));
    const QString otherName = HandoverName(other.filePath(u"Settings.ini"_s));
    QVERIFY(otherName != name());

    QProcess process;
    process.start(otherExe, {});
    QTRY_VERIFY_WITH_TIMEOUT(HandoverClient().connectTo(otherName), 30000);
    QCOMPARE(process.state(), QProcess::Running);
    // The window of this process stays visible, so the other start did not hand over to it.
    QVERIFY(m_window->isVisible());
    process.terminate();
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitCode(), 0);
}

void tst_Handover::secondStart_carriesActivationToken_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("token");
    QTest::addColumn<QByteArray>("frame");

    // frame is the exact JSON the program must send. The token key is absent without a token, the
    // keys are in alphabetical order, and quotes and backslashes are escaped, so a"b\c becomes
    // a\"b\\c, while UTF-8 stays as it is.
    QTest::newRow("start, no token") << QStringList() << QByteArray() << "{\"command\":\"show\"}"_ba;
    QTest::newRow("start, a compositor's token") << QStringList() << "kwin-4711_1f2e"_ba
                                                 << "{\"activationToken\":\"kwin-4711_1f2e\",\"command\":\"show\"}"_ba;
    QTest::newRow("toggle, quotes and UTF-8")
        << QStringList{u"--toggle"_s} << "a\"b\\c トークン"_ba
        << "{\"activationToken\":\"a\\\"b\\\\c トークン\",\"command\":\"toggle\"}"_ba;
}

// What the real program sends, read by a stand-in for the running copy.
void tst_Handover::secondStart_carriesActivationToken()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, token);
    QFETCH(QByteArray, frame);
    // A bare QLocalServer under the copy's name plays the running copy, so the raw bytes can be
    // read.
    QLocalServer copy;
    QVERIFY2(copy.listen(name()), qPrintable(copy.errorString()));
    // start() copies the current environment, so the token is set only around that call and
    // removed at once. No later test inherits it.
    if (token.isEmpty())
        qunsetenv("XDG_ACTIVATION_TOKEN");
    else
        qputenv("XDG_ACTIVATION_TOKEN", token);
    QProcess *second = start(arguments);
    qunsetenv("XDG_ACTIVATION_TOKEN");

    QTRY_VERIFY_WITH_TIMEOUT(copy.hasPendingConnections(), 30000);
    QLocalSocket *socket = copy.nextPendingConnection();
    // Bytes may arrive in pieces, so buffer gathers them until TakeFrame finds a whole frame.
    // received is set only once.
    QByteArray buffer;
    bool broken = false;
    std::optional<QByteArray> received;
    const auto frameArrived = [&] {
        buffer += socket->readAll();
        if (!received)
            received = handover::TakeFrame(buffer, &broken);
        return received.has_value();
    };
    QTRY_VERIFY_WITH_TIMEOUT(frameArrived(), 30000);
    QCOMPARE(*received, frame);
    // Replies with an encoded empty answer before waiting for the program to end with 0 and no
    // error output.
    socket->write(handover::Frame(handover::EncodeAnswer({})));
    Result result;
    finish(second, &result);
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.err, QByteArray());
}

void tst_Handover::activationToken_lentOnlyOnWayland_data()
{
    QTest::addColumn<QString>("platformName");
    QTest::addColumn<QString>("token");
    QTest::addColumn<QByteArray>("lent");

    // lent is what XDG_ACTIVATION_TOKEN holds while the scoped object lives. That is the token on
    // wayland and wayland-egl, and nothing on other platforms or when the token is empty.
    QTest::newRow("wayland") << u"wayland"_s << u"tok-1"_s << "tok-1"_ba;
    QTest::newRow("wayland-egl, UTF-8") << u"wayland-egl"_s << u"トークン"_s << "トークン"_ba;
    QTest::newRow("wayland, no token") << u"wayland"_s << QString() << QByteArray();
    QTest::newRow("xcb") << u"xcb"_s << u"tok-1"_s << QByteArray();
    QTest::newRow("offscreen") << u"offscreen"_s << u"tok-1"_s << QByteArray();
}

// Lent for the one activation, and gone afterwards whether the window system used it or not.
void tst_Handover::activationToken_lentOnlyOnWayland()
{
    QFETCH(QString, platformName);
    QFETCH(QString, token);
    QFETCH(QByteArray, lent);
    // Starts unset, so the checks see only what ActivationToken sets.
    qunsetenv("XDG_ACTIVATION_TOKEN");
    {
        const ActivationToken scoped(token, platformName);
        QCOMPARE(qEnvironmentVariableIsSet("XDG_ACTIVATION_TOKEN"), !lent.isEmpty());
        QCOMPARE(qgetenv("XDG_ACTIVATION_TOKEN"), lent);
    }
    // Unset again after the scope in every row.
    QVERIFY(!qEnvironmentVariableIsSet("XDG_ACTIVATION_TOKEN"));
}

QTEST_MAIN(tst_Handover)
#include "tst_handover.moc"
