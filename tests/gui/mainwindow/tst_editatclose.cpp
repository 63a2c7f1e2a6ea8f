// An edit in progress when the window closes: asked about when the user closes, kept aside in
// Settings.ini when the program ends without anyone to ask, and offered again at the next start.
#include "F_Main.h"
#include "errors.h"
#include "postcard.h"
#include "quitsignals.h"
#include "settings.h"
#include "store.h"
#include "testutil.h"
#include "windowfixture.h"

#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>

#include <cerrno>
#include <csignal>

using namespace testutil;

namespace {

// The post each test edits; init writes it fresh before every test, so no test sees another's
// edits.
const QString Id = QStringLiteral("20240303120000");
// A second post, written by init beside Id and never edited here.
const QString Other = QStringLiteral("20240302100000");
// UTF-8 byte order mark. A save writes it before the text, while init writes posts without it, so
// a file lacking it still holds the bytes init wrote.
const QByteArray Bom = "\xEF\xBB\xBF";
// Compared with what the test platform records when the window asks. The answer index picks from
// Choices in order, as the data rows show: 0 saves, 1 does not save, 2 cancels.
const QString Question = QStringLiteral("編集中のポストがあります。保存しますか?");
const QStringList Choices = {QStringLiteral("保存"), QStringLiteral("保存しない"), QStringLiteral("キャンセル")};

} // namespace

// Builds on WindowTest; each slot starts from its init and the two posts made in this class's
// init.
class tst_EditAtClose : public WindowTest
{
    Q_OBJECT

private slots:
    void init();

    void close_whileEditing_asksAndFollowsAnswer_data();
    void close_whileEditing_asksAndFollowsAnswer();
    void close_saveFails_staysOpenInEditMode();
    void close_notEditing_asksNothing();
    void signal_keepsEditAside_data();
    void signal_keepsEditAside();
    void pauseInTyping_keepsEditAside();
    void start_keptEditOfShownCard_opensInEditMode();
    void start_keptEditOfMissingPost_goesToComposeMemo_data();
    void start_keptEditOfMissingPost_goesToComposeMemo();
    void saveOrCancel_removesKeptEdit_data();
    void saveOrCancel_removesKeptEdit();

private:
    // Memo_Edt is the memo placed inside a card while editing, and Memo_Post is the compose memo;
    // both are looked up by object name.
    QPlainTextEdit *memo(const char *name) const { return child<QPlainTextEdit>(name); }
    // Selecting all before inserting replaces the post's whole text, so the memo holds exactly the
    // given text and nothing of "old text".
    void editWith(const QString &text)
    {
        startEdit(card(Id));
        memo("Memo_Edt")->selectAll();
        memo("Memo_Edt")->insertPlainText(text);
    }
    // Raw bytes, so tests can check the byte order mark, the CRLF line ends and the quoting
    // exactly.
    QByteArray settingsBytes() const { return readBytes(iniPath()); }
};

void tst_EditAtClose::init()
{
    WindowTest::init();
    // Stored with CRLF, so the edit memo shows it as the two lines "old" and "text".
    makePost(postDir(), Id, "old\r\ntext");
    makePost(postDir(), Other, "other");
}

void tst_EditAtClose::close_whileEditing_asksAndFollowsAnswer_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<QByteArray>("file");

    // Only a save rewrites the file: it adds the byte order mark and turns each newline into CRLF.
    // For example, "new\nlines" becomes Bom + "new\r\nlines". The -1 row, a dialog closed with
    // Esc, must behave like cancel.
    QTest::newRow("save") << 0 << true << Bom + "new\r\nlines";
    QTest::newRow("do not save") << 1 << true << QByteArray("old\r\ntext");
    QTest::newRow("cancel") << 2 << false << QByteArray("old\r\ntext");
    QTest::newRow("closed with Esc") << -1 << false << QByteArray("old\r\ntext");
}

void tst_EditAtClose::close_whileEditing_asksAndFollowsAnswer()
{
    QFETCH(int, answer);
    QFETCH(bool, closed);
    QFETCH(QByteArray, file);

    TFrm_Main &window = showWindow();
    editWith(QStringLiteral("new\nlines"));
    // Set before close(), because close() asks the question and reads the answer while it runs.
    m_platform.record->askAnswer = answer;

    // close() returns whether the close was accepted, so cancel and Esc must give false.
    QCOMPARE(window.close(), closed);

    QCOMPARE(m_platform.record->questions.size(), 1);
    QCOMPARE(m_platform.record->questions.first().first, Question);
    QCOMPARE(m_platform.record->questions.first().second, Choices);
    // Enter keeps the window open with the edit as it is.
    QCOMPARE(m_platform.record->questionDefaults, QList<int>{2});
    QCOMPARE(readBytes(fileOf(Id)), file);
    QCOMPARE(window.isVisible(), !closed);
    QCOMPARE(window.state().EditMode, !closed);
    QVERIFY(m_platform.record->errors.isEmpty());
    if (closed) {
        // The close wrote the settings, and nothing is kept aside.
        QVERIFY(settingsBytes().contains("\r\nCheckDel=1\r\n"));
        QVERIFY(!settingsBytes().contains("Edit"));
    } else {
        // A refused close writes no settings at all, so the file init never made stays absent.
        QVERIFY(!QFile::exists(iniPath()));
        QCOMPARE(memo("Memo_Edt")->toPlainText(), QStringLiteral("new\nlines"));
        QVERIFY(memo("Memo_Edt")->isVisible());
        // The button keeps its save caption, showing that edit mode is still on.
        QCOMPARE(editButton()->text(), QStringLiteral("保存"));
    }
}

void tst_EditAtClose::close_saveFails_staysOpenInEditMode()
{
    TFrm_Main &window = showWindow();
    editWith(QStringLiteral("typed"));
    // With the file read-only, the save chosen below fails with EACCES.
    QVERIFY(QFile::setPermissions(fileOf(Id), QFile::ReadOwner));
    m_platform.record->askAnswer = 0;

    // A failed save refuses the close, even though the answer was to save.
    QVERIFY(!window.close());

    // Exactly one error is reported, built from the file path and errno.
    QCOMPARE(m_platform.record->errors, QStringList({errors::CreateMessage(fileOf(Id), EACCES)}));
    QCOMPARE(readBytes(fileOf(Id)), QByteArray("old\r\ntext"));
    QVERIFY(window.isVisible());
    QVERIFY(window.state().EditMode);
    QCOMPARE(memo("Memo_Edt")->toPlainText(), QStringLiteral("typed"));
    QVERIFY(!QFile::exists(iniPath()));
}

void tst_EditAtClose::close_notEditing_asksNothing()
{
    TFrm_Main &window = showWindow();
    // Without an edit the close is accepted and nothing is asked.
    QVERIFY(window.close());
    QVERIFY(m_platform.record->questions.isEmpty());
}

void tst_EditAtClose::signal_keepsEditAside_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::newRow("SIGTERM") << SIGTERM;
    QTest::newRow("SIGINT") << SIGINT;
    QTest::newRow("SIGHUP") << SIGHUP;
}

void tst_EditAtClose::signal_keepsEditAside()
{
    QFETCH(int, signalNumber);
    TFrm_Main &window = showWindow();
    editWith(QStringLiteral("kept, \"aside\"\n"));
    // The raised signal reaches the window through endRequested → endUnasked, which ends without
    // asking. quitSignals must exist before raise() and live until the window hides.
    const QuitSignals quitSignals;
    QObject::connect(&quitSignals, &QuitSignals::endRequested, &window, &TFrm_Main::endUnasked);

    // raise() returns 0 on success; the window hides only once the event loop runs, hence
    // QTRY_VERIFY below.
    QCOMPARE(::raise(signalNumber), 0);

    QTRY_VERIFY(!window.isVisible());
    QVERIFY(m_platform.record->questions.isEmpty());
    QCOMPARE(readBytes(fileOf(Id)), QByteArray("old\r\ntext"));
    // EditText lists the lines separated by commas. A line holding a comma or a quote is quoted,
    // with inner quotes doubled. The trailing newline makes an empty last line, hence the final
    // comma. On failure QVERIFY2 prints the whole file.
    QVERIFY2(settingsBytes().contains("\r\nEditId=20240303120000\r\nEditText=\"kept, \"\"aside\"\"\",\r\n"),
             settingsBytes().constData());
    const settings::Settings read = settings::ReadSettings(iniPath(), postDir());
    QCOMPARE(read.EditId, Id);
    // Reading back undoes the quoting and gives two lines, the last of them empty.
    QCOMPARE(read.EditText, QStringList({QStringLiteral("kept, \"aside\""), QString()}));
}

void tst_EditAtClose::pauseInTyping_keepsEditAside()
{
    showWindow();
    startEdit(card(Id));
    // Opening the edit is no typing: nothing is kept for it.
    QTest::qWait(2500);
    // 2.5 s after the edit opened without typing, the settings file still does not exist.
    QVERIFY(!QFile::exists(iniPath()));

    memo("Memo_Edt")->moveCursor(QTextCursor::End);
    memo("Memo_Edt")->insertPlainText(QStringLiteral(" more"));
    // Typing starts the keeping; the file appears within 5 s.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(iniPath()), 5000);
    // The memo holds "old\ntext more": "old" is written bare, and "text more", which holds a
    // space, is quoted. Only the kept edit is written, and the post file is untouched.
    QCOMPARE(settingsBytes(), Bom + "[Content]\r\nEditId=20240303120000\r\nEditText=old,\"text more\"\r\n\r\n");
    QCOMPARE(readBytes(fileOf(Id)), QByteArray("old\r\ntext"));
}

void tst_EditAtClose::start_keptEditOfShownCard_opensInEditMode()
{
    // A compose draft plus a kept three-line edit of Id.
    writeBytes(iniPath(), Bom + "[Content]\r\nText=draft\r\nEditId=20240303120000\r\nEditText=one,two,three\r\n");

    TFrm_Main &window = showWindow();

    QVERIFY(window.state().EditMode);
    QCOMPARE(memo("Memo_Edt")->parentWidget(), card(Id));
    QVERIFY(memo("Memo_Edt")->isVisible());
    // The kept lines come back joined by newlines, one per list item.
    QCOMPARE(memo("Memo_Edt")->toPlainText(), QStringLiteral("one\ntwo\nthree"));
    QCOMPARE(editButton()->parentWidget(), card(Id));
    QCOMPARE(editButton()->text(), QStringLiteral("保存"));
    QCOMPARE(memo("Memo_Post")->toPlainText(), QStringLiteral("draft"));
    // The file keeps the old text until the user saves; the keys are gone.
    QCOMPARE(readBytes(fileOf(Id)), QByteArray("old\r\ntext"));
    QCOMPARE(settingsBytes(), Bom + "[Content]\r\nText=draft\r\n");
    QVERIFY(m_platform.record->errors.isEmpty());

    // The button with the save caption saves the kept text, with the byte order mark and CRLF line
    // ends.
    QTest::mouseClick(editButton(), Qt::LeftButton);
    QCOMPARE(readBytes(fileOf(Id)), Bom + "one\r\ntwo\r\nthree");
}

void tst_EditAtClose::start_keptEditOfMissingPost_goesToComposeMemo_data()
{
    QTest::addColumn<QByteArray>("draft");
    QTest::addColumn<QString>("compose");

    // Kept lines are appended after the draft's lines; with no draft, the compose memo holds only
    // the kept lines.
    QTest::newRow("after the draft") << QByteArray("Text=a,b\r\n") << QStringLiteral("a\nb\nkept\ntext");
    QTest::newRow("no draft") << QByteArray() << QStringLiteral("kept\ntext");
}

void tst_EditAtClose::start_keptEditOfMissingPost_goesToComposeMemo()
{
    QFETCH(QByteArray, draft);
    QFETCH(QString, compose);
    // EditId names a post that init never makes, so it cannot be found.
    writeBytes(iniPath(), Bom + "[Content]\r\n" + draft + "EditId=20200101000000\r\nEditText=kept,text\r\n");

    TFrm_Main &window = showWindow();

    QVERIFY(!window.state().EditMode);
    QCOMPARE(memo("Memo_Post")->toPlainText(), compose);
    QCOMPARE(m_platform.record->errors,
             QStringList({QStringLiteral("編集中だったポスト 20200101000000 が見つかりません。"
                                         "編集内容は投稿欄の末尾に移しました。")}));
    const settings::Settings read = settings::ReadSettings(iniPath(), postDir());
    // The merged compose text is written back to Text at once, and the Edit keys are gone.
    QCOMPARE(read.Text, compose.split(u'\n'));
    QCOMPARE(read.EditId, QString());
    QVERIFY(!settingsBytes().contains("Edit"));
    QCOMPARE(readBytes(fileOf(Id)), QByteArray("old\r\ntext"));
}

void tst_EditAtClose::saveOrCancel_removesKeptEdit_data()
{
    QTest::addColumn<bool>("save");
    QTest::addColumn<QByteArray>("file");
    // In edit mode the delete button cancels: the file keeps its old bytes.
    QTest::newRow("save") << true << Bom + "one";
    QTest::newRow("cancel") << false << QByteArray("old\r\ntext");
}

void tst_EditAtClose::saveOrCancel_removesKeptEdit()
{
    QFETCH(bool, save);
    QFETCH(QByteArray, file);
    // CheckDel=0 is there to show that keys other than the Edit ones survive.
    writeBytes(iniPath(), Bom + "[Content]\r\nEditId=20240303120000\r\nEditText=one\r\nCheckDel=0\r\n");
    TFrm_Main &window = showWindow();
    QVERIFY(window.state().EditMode);
    // Taken out at once; typing again keeps it again, so the keys are back before the save.
    settings::WriteKeptEdit(iniPath(), Id, {QStringLiteral("one")});

    QTest::mouseClick(save ? editButton() : deleteButton(), Qt::LeftButton);

    QVERIFY(!window.state().EditMode);
    QCOMPARE(readBytes(fileOf(Id)), file);
    // Both save and cancel remove the Edit keys; only CheckDel is left.
    QCOMPARE(settingsBytes(), Bom + "[Content]\r\nCheckDel=0\r\n");
}

QTEST_MAIN(tst_EditAtClose)
#include "tst_editatclose.moc"
