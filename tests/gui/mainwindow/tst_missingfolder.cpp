// A chosen post folder that is not there (a drive not mounted): a notice above the cards, and a
// question before the first post makes it.
#include "F_Main.h"
#include "settings.h"
#include "store.h"
#include "testutil.h"
#include "windowfixture.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>

using namespace testutil;

// Each test sets the post folder by writing it to Settings.ini or by answering the folder picker
// through the recording platform in m_platform. It then shows the window through the WindowTest
// fixture and checks three things: the Lbl_Notice label, the questions and errors the platform
// recorded, and the files on disk.
class tst_MissingFolder : public WindowTest
{
    Q_OBJECT

private slots:
    void start_noticeOnlyForMissingChosenFolder_data();
    void start_noticeOnlyForMissingChosenFolder();
    void post_missingFolder_asksAndFollowsAnswer_data();
    void post_missingFolder_asksAndFollowsAnswer();
    void reload_noticeFollowsFolder();
    void longPath_noticeWrapsToTheWindow();
    void fileInTheWay_isAnErrorNotAMissingFolder();
    void folderBack_clearsNoticeAndLoads();

private:
    // Sits two levels below the test's temporary directory, so leaving out or removing "drive"
    // makes it missing the way an unmounted drive is. The Japanese last part checks that a
    // non-ASCII path reaches the messages unchanged.
    QString chosen() const { return m_dir->path() + QStringLiteral("/drive/メモ"); }
    QLabel *notice() const { return child<QLabel>("Lbl_Notice"); }
};

// Only a folder written to the settings that is absent gets the notice. An absent default folder,
// postDir(), is not reported, because the first post creates it.
void tst_MissingFolder::start_noticeOnlyForMissingChosenFolder_data()
{
    QTest::addColumn<bool>("chosenFolder");
    QTest::addColumn<bool>("exists");
    QTest::addColumn<bool>("shown");

    QTest::newRow("chosen, missing") << true << false << true;
    QTest::newRow("chosen, there") << true << true << false;
    QTest::newRow("default, missing") << false << false << false;
}

void tst_MissingFolder::start_noticeOnlyForMissingChosenFolder()
{
    QFETCH(bool, chosenFolder);
    QFETCH(bool, exists);
    QFETCH(bool, shown);
    // In the default row nothing is written to Settings.ini, so the window uses postDir().
    const QString folder = chosenFolder ? chosen() : postDir();
    if (chosenFolder)
        settings::WritePostDir(iniPath(), folder);
    if (exists)
        QVERIFY(QDir().mkpath(folder));

    showWindow();

    QCOMPARE(notice()->isVisible(), shown);
    // A hidden notice must also have empty text, not an old message.
    QCOMPARE(notice()->text(), shown ? QStringLiteral("フォルダ %1 が見つかりません。").arg(folder) : QString());
    // Starting the window neither reports an error nor asks a question; the question comes only
    // when a post is made.
    QVERIFY(m_platform.record->errors.isEmpty());
    QVERIFY(m_platform.record->questions.isEmpty());
    // Above the cards.
    if (shown)
        QVERIFY(notice()->geometry().bottom() < child<QWidget>("Box_Post")->geometry().top());
}

// The whole message stays readable at the window's width: it wraps rather than being cut, and
// the folder is the tooltip.
void tst_MissingFolder::longPath_noticeWrapsToTheWindow()
{
    // Twelve x's, a long Japanese name and twelve y's make the message wider than the window, so
    // it can only fit by wrapping.
    const QString folder = m_dir->path() + QStringLiteral("/drive/") + QString(12, u'x') +
                           QStringLiteral("/とても長いフォルダ名のメモ/") + QString(12, u'y');
    settings::WritePostDir(iniPath(), folder);
    TFrm_Main &window = showWindow();
    const QString message = QStringLiteral("フォルダ %1 が見つかりません。").arg(folder);
    QCOMPARE(notice()->text(), message);
    QCOMPARE(notice()->toolTip(), folder);
    QVERIFY(notice()->width() <= window.width());
    const QMargins margins = notice()->contentsMargins();
    const QRect room = notice()->contentsRect();
    // This is a precondition: on one line the message must not fit the content rectangle, or else
    // the wrap checks below prove nothing.
    QVERIFY(notice()->fontMetrics().horizontalAdvance(message) > room.width());
    const QRect needed = notice()->fontMetrics().boundingRect(room, int(Qt::TextWordWrap | Qt::AlignLeft), message);
    // QTRY waits for the layout to settle. The label must be at least as tall as the wrapped text
    // plus its top and bottom margins.
    QTRY_VERIFY(notice()->height() >= needed.height() + margins.top() + margins.bottom());
    // The wrapped message takes at least two lines.
    QVERIFY(needed.height() >= 2 * notice()->fontMetrics().lineSpacing());
    QVERIFY(notice()->geometry().bottom() < child<QWidget>("Box_Post")->geometry().top());
}

void tst_MissingFolder::post_missingFolder_asksAndFollowsAnswer_data()
{
    // answer is the index of the button the recording platform returns for the next question: 0 is
    // 作成する and 1 is キャンセル. -1 stands for the dialog closed without a button.
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("posted");
    QTest::newRow("create") << 0 << true;
    QTest::newRow("cancel") << 1 << false;
    QTest::newRow("closed with Esc") << -1 << false;
}

void tst_MissingFolder::post_missingFolder_asksAndFollowsAnswer()
{
    QFETCH(int, answer);
    QFETCH(bool, posted);
    settings::WritePostDir(iniPath(), chosen());
    showWindow();
    // This is set after showWindow and before post, so it answers the question that post raises.
    m_platform.record->askAnswer = answer;
    typeInCompose(QStringLiteral("note\nline"));
    post();

    QCOMPARE(m_platform.record->questions.size(), 1);
    QCOMPARE(m_platform.record->questions.first().first,
             QStringLiteral("フォルダ %1 がありません。作成して投稿しますか?").arg(chosen()));
    QCOMPARE(m_platform.record->questions.first().second,
             QStringList({QStringLiteral("作成する"), QStringLiteral("キャンセル")}));
    // Enter makes no folder.
    QCOMPARE(m_platform.record->questionDefaults, QList<int>{1});
    // The id comes from the platform's clock, which this test leaves unchanged, so it names both
    // the file and the card.
    const QString id = store::MakePostId(m_platform.record->clock);
    if (posted) {
        // The file starts with the UTF-8 byte order mark, and the typed "\n" is stored as "\r\n".
        QCOMPARE(readBytes(store::PostFileOf(chosen(), id)), QByteArray("\xEF\xBB\xBFnote\r\nline"));
        QCOMPARE(cardOrder(), QStringList({id}));
        QCOMPARE(child<QPlainTextEdit>("Memo_Post")->toPlainText(), QString());
        QVERIFY(!notice()->isVisible());
    } else {
        // On cancel or Esc not even the parent "drive" is created.
        QVERIFY(!QFileInfo::exists(m_dir->path() + QStringLiteral("/drive")));
        QCOMPARE(cardOrder(), QStringList());
        // The memo keeps its text so the post can be tried again.
        QCOMPARE(child<QPlainTextEdit>("Memo_Post")->toPlainText(), QStringLiteral("note\nline"));
        QVERIFY(notice()->isVisible());
    }
    QVERIFY(m_platform.record->errors.isEmpty());
}

void tst_MissingFolder::reload_noticeFollowsFolder()
{
    // Nothing is written to Settings.ini here, so the window starts on the default folder.
    showWindow();
    QVERIFY(!notice()->isVisible());
    // Another folder chosen that then goes away, as a drive taken out does.
    QVERIFY(QDir().mkpath(chosen()));
    m_platform.record->folderAnswer = chosen();
    // Menu_SelectDir opens the platform's folder picker, which returns folderAnswer.
    child<QAction>("Menu_SelectDir")->trigger();
    QVERIFY(!notice()->isVisible());
    QVERIFY(QDir(m_dir->path() + QStringLiteral("/drive")).removeRecursively());
    // An empty search reloads the timeline, and that reload finds the folder gone.
    search(QString());
    QVERIFY(notice()->isVisible());
    QCOMPARE(notice()->text(), QStringLiteral("フォルダ %1 が見つかりません。").arg(chosen()));

    // The default post folder, missing, makes no notice: the first post makes it.
    m_platform.record->folderAnswer = postDir();
    child<QAction>("Menu_SelectDir")->trigger();
    QVERIFY(!notice()->isVisible());
    typeInCompose(QStringLiteral("x"));
    post();
    // Switching back to the default folder asks nothing, even though that folder does not exist
    // yet.
    QVERIFY(m_platform.record->questions.isEmpty());
    QCOMPARE(cardOrder().size(), 1);
}

void tst_MissingFolder::fileInTheWay_isAnErrorNotAMissingFolder()
{
    // The parent "plain" is a regular file, so this folder can neither exist nor be created. The
    // window must treat it as an error, not as a folder that is merely absent.
    const QString folder = m_dir->path() + QStringLiteral("/plain/メモ");
    writeBytes(m_dir->path() + QStringLiteral("/plain"), "a file");
    settings::WritePostDir(iniPath(), folder);
    showWindow();
    QVERIFY(!notice()->isVisible());
    typeInCompose(QStringLiteral("note"));
    post();
    QVERIFY(m_platform.record->questions.isEmpty());
    // One at start, when the folder cannot be listed, and one for the post that cannot be written.
    QCOMPARE(m_platform.record->errors.size(), 2);
    QVERIFY2(m_platform.record->errors.last().contains(folder), qPrintable(m_platform.record->errors.last()));
    QCOMPARE(child<QPlainTextEdit>("Memo_Post")->toPlainText(), QStringLiteral("note"));
    // The file in the way keeps its bytes; the failed post writes nothing over it.
    QCOMPARE(readBytes(m_dir->path() + QStringLiteral("/plain")), QByteArray("a file"));
}

// The drive is mounted again while the window is open: the notice goes and the timeline shows
// what a start would, load-more going on from there.
void tst_MissingFolder::folderBack_clearsNoticeAndLoads()
{
    settings::WritePostDir(iniPath(), chosen());
    TFrm_Main &window = showWindow();
    QVERIFY(notice()->isVisible());
    // Filled beside it and put in place in one go, as a mount does.
    const QString beside = m_dir->path() + QStringLiteral("/filled");
    QStringList ids;
    // This makes twelve day folders, 1 to 12 March. Each id is prepended, so ids ends up newest
    // first, in the same order as the cards.
    for (int day = 1; day <= 12; ++day) {
        const QString id = QDate(2024, 3, day).toString(QStringLiteral("yyyyMMdd")) + QStringLiteral("120000");
        makePost(beside, id, "post");
        ids.prepend(id);
    }
    // "drive" is created first, so the rename moves the whole filled folder into place in a single
    // step.
    QVERIFY(QDir().mkpath(m_dir->path() + QStringLiteral("/drive")));
    QVERIFY(QDir().rename(beside, chosen()));

    // QTRY because nothing in the test prompts the window: it must notice the folder by itself.
    // The eleven newest days appear, as at a normal start.
    QTRY_COMPARE(cardOrder(), ids.first(11));
    QVERIFY(!notice()->isVisible());
    QCOMPARE(notice()->text(), QString());
    QCOMPARE(window.state().LoadedDays, 11);
    // One load-more click adds the twelfth, oldest day. The test then pins LoadedDays at 13.
    child<QPushButton>("Btn_Load_00000000000000")->click();
    QCOMPARE(cardOrder(), ids);
    QCOMPARE(window.state().LoadedDays, 13);
    QCOMPARE(m_platform.record->errors, QStringList());
}

// QTEST_MAIN creates the application and runs every private slot. Each _data function feeds the
// test of the same name one row at a time.
QTEST_MAIN(tst_MissingFolder)
#include "tst_missingfolder.moc"
