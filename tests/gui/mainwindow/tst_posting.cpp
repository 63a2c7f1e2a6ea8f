// Posting from the compose memo: the counter, the new post file and its card.
#include "F_Main.h"
#include "cardheight.h"
#include "errors.h"
#include "postcard.h"
#include "store.h"
#include "testplatform.h"
#include "testutil.h"
#include "windowfixture.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>

using namespace testutil;

// Each test posts through the fixture's typeInCompose and post helpers. The recording platform's
// clock gives the post id, which is 20240304090507 unless a test moves the clock. Sleeps and
// errors are read back from m_platform.record.
class tst_Posting : public WindowTest
{
    Q_OBJECT

private slots:
    void counter_followsTyping();
    void counter_showsRestoredDraft();
    void blankMemo_postsNothing_data();
    void blankMemo_postsNothing();
    void post_writesExactBytes_data();
    void post_writesExactBytes();
    void post_newCardOnTopGrows();
    void post_whileGrowing_finishesPreviousCard();
    void sameSecond_waitsForShownCard();
    void sameSecond_waitsForExistingFile();
    void clockStandsStill_postsNothingAndReports();
    void failedWrite_keepsMemo();

private:
    QPlainTextEdit *memo() const { return m_window->findChild<QPlainTextEdit *>(QStringLiteral("Memo_Post")); }
    // This is the text of the character counter below the compose memo.
    QString counter() const { return m_window->findChild<QLabel *>(QStringLiteral("Lbl_Count"))->text(); }
};

void tst_Posting::counter_followsTyping()
{
    showWindow();
    QCOMPARE(counter(), QStringLiteral("0 文字"));
    QTest::keyClicks(memo(), QStringLiteral("abc"));
    QCOMPARE(counter(), QStringLiteral("3 文字"));
    QTest::keyClick(memo(), Qt::Key_Return);
    QCOMPARE(counter(), QStringLiteral("4 文字"));
    // The emoji adds 2 to the count, so the counter counts UTF-16 code units: 4 + 1 + 2 = 7. The
    // Backspace below removes both units of the emoji, giving 5.
    typeInCompose(QStringLiteral("d😀"));
    QCOMPARE(counter(), QStringLiteral("7 文字"));
    QTest::keyClick(memo(), Qt::Key_Backspace);
    QCOMPARE(counter(), QStringLiteral("5 文字"));
    memo()->clear();
    QCOMPARE(counter(), QStringLiteral("0 文字"));
}

void tst_Posting::counter_showsRestoredDraft()
{
    // The draft is stored as comma-separated lines. "ab,\"c d\"," becomes "ab", "c d" and an empty
    // last line, which is 7 units once the two breaks are counted.
    writeBytes(m_dir->path() + QStringLiteral("/Settings.ini"), "[Content]\r\nText=ab,\"c d\",\r\n");
    showWindow();
    QCOMPARE(memo()->toPlainText(), QStringLiteral("ab\nc d\n"));
    QCOMPARE(counter(), QStringLiteral("7 文字"));
}

void tst_Posting::blankMemo_postsNothing_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << "";
    // Spaces, tabs and line breaks alone count as blank.
    QTest::newRow("spaces, tabs and breaks") << " \t\n  \n";
}

void tst_Posting::blankMemo_postsNothing()
{
    QFETCH(QString, text);
    showWindow();
    typeInCompose(text);
    // Focus is moved to the button first, so the check below proves that a refused post puts focus
    // back in the memo.
    m_window->findChild<QPushButton *>(QStringLiteral("Btn_Post"))->setFocus();
    post();
    QCOMPARE(memo()->toPlainText(), text);
    // A blank post does not even create the post folder.
    QVERIFY(!QFileInfo::exists(postDir()));
    QVERIFY(memo()->hasFocus());
    QVERIFY(m_platform.record->errors.isEmpty());
}

void tst_Posting::post_writesExactBytes_data()
{
    QTest::addColumn<QByteArray>("codePage");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");

    // The UTF-8 rows start with a byte order mark and the CP932 row has none. Every row stores
    // line breaks as "\r\n".
    QTest::newRow("UTF-8") << QByteArray("UTF-8") << "memo\nあ" << QByteArray("\xEF\xBB\xBFmemo\r\n\xE3\x81\x82");
    QTest::newRow("CP932") << QByteArray("CP932") << "memo\nあ" << QByteArray("memo\r\n\x82\xA0");
    // Leading and trailing blanks and empty lines are written exactly as typed, not trimmed.
    QTest::newRow("blanks and empty lines as typed") << QByteArray("UTF-8") << "\n  a \n\n"
                                                     << QByteArray("\xEF\xBB\xBF\r\n  a \r\n\r\n");
    QTest::newRow("ideographic spaces") << QByteArray("UTF-8") << "\u3000\u3000"
                                        << QByteArray("\xEF\xBB\xBF\xE3\x80\x80\xE3\x80\x80");
}

void tst_Posting::post_writesExactBytes()
{
    QFETCH(QByteArray, codePage);
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);

    // This sets the encoding used for posts; it matters for the CP932 row.
    store::SetAnsiCodePage(codePage);
    showWindow();
    typeInCompose(text);
    post();
    QVERIFY(m_platform.record->errors.isEmpty());
    // The first post of a day creates its folder.
    QCOMPARE(readBytes(postDir() + QStringLiteral("/20240304/20240304090507.txt")), bytes);
    QCOMPARE(memo()->toPlainText(), QString());
    QCOMPARE(counter(), QStringLiteral("0 文字"));
    QVERIFY(memo()->hasFocus());
}

void tst_Posting::post_newCardOnTopGrows()
{
    makePost(postDir(), QStringLiteral("20240303120000"), "yesterday");
    TFrm_Main &window = showWindow();
    // Anm_Post is the animation that grows a new card from height 0.
    auto *grow = window.findChild<QPropertyAnimation *>(QStringLiteral("Anm_Post"));
    typeInCompose(QStringLiteral("one\ntwo"));
    post();

    QCOMPARE(cardOrder(), QStringList({"20240304090507", "20240303120000"}));
    PostCard *card = window.findChild<PostCard *>(QStringLiteral("Pnl_Post_20240304090507"));
    QCOMPARE(card->textLabel()->text(), QStringLiteral("one\ntwo"));
    QCOMPARE(grow->targetObject(), card);
    QCOMPARE(grow->state(), QAbstractAnimation::Running);
    QCOMPARE(grow->startValue().toInt(), 0);
    // Right after the post the card is still shorter than the final height for two lines.
    QVERIFY(card->height() < cardheight::CardHeight(2, window.state().LineHeight));
    QTRY_COMPARE(card->height(), cardheight::CardHeight(2, window.state().LineHeight));
    // Once the growth ends the animation lets go of the card, and the card keeps its full height.
    QTRY_COMPARE(grow->targetObject(), nullptr);
    QCOMPARE(card->height(), cardheight::CardHeight(2, window.state().LineHeight));
}

void tst_Posting::post_whileGrowing_finishesPreviousCard()
{
    TFrm_Main &window = showWindow();
    typeInCompose(QStringLiteral("first"));
    post();
    PostCard *first = window.findChild<PostCard *>(QStringLiteral("Pnl_Post_20240304090507"));
    // Moving the clock one second on gives the second post its own id, 20240304090508.
    m_platform.record->clock = m_platform.record->clock.addSecs(1);
    typeInCompose(QStringLiteral("second"));
    post();
    // A post made while the previous card is still growing sets that card to its full one-line
    // height straight away.
    QCOMPARE(first->height(), cardheight::CardHeight(1, window.state().LineHeight));
    QCOMPARE(cardOrder(), QStringList({"20240304090508", "20240304090507"}));
}

void tst_Posting::sameSecond_waitsForShownCard()
{
    showWindow();
    typeInCompose(QStringLiteral("first"));
    post();
    typeInCompose(QStringLiteral("second"));
    post();
    // The first post already holds this second's id, so the post waits 1000 ms once. The recorded
    // sleep moves the clock, and the post takes the next second.
    QCOMPARE(m_platform.record->sleeps, QList<int>({1000}));
    QCOMPARE(cardOrder(), QStringList({"20240304090508", "20240304090507"}));
    // The string is split in two because "\xBFfirst" would not parse as meant: a hex escape keeps
    // reading hex digits, so it would swallow the "f".
    QCOMPARE(readBytes(fileOf(QStringLiteral("20240304090507"))), QByteArray("\xEF\xBB\xBF"
                                                                             "first"));
    QCOMPARE(readBytes(fileOf(QStringLiteral("20240304090508"))), QByteArray("\xEF\xBB\xBF"
                                                                             "second"));
}

void tst_Posting::sameSecond_waitsForExistingFile()
{
    showWindow();
    // Written by another machine after the timeline was loaded, so it has no card.
    makePost(postDir(), QStringLiteral("20240304090507"), "from elsewhere");
    typeInCompose(QStringLiteral("mine"));
    post();
    QCOMPARE(m_platform.record->sleeps, QList<int>({1000}));
    // The other machine's file keeps its bytes; the new post goes to the next second instead.
    QCOMPARE(readBytes(fileOf(QStringLiteral("20240304090507"))), QByteArray("from elsewhere"));
    QCOMPARE(readBytes(fileOf(QStringLiteral("20240304090508"))), QByteArray("\xEF\xBB\xBF"
                                                                             "mine"));
    // Only the post made here gets a card; no reload picks up the file written elsewhere.
    QCOMPARE(cardOrder(), QStringList({"20240304090508"}));
}

void tst_Posting::clockStandsStill_postsNothingAndReports()
{
    showWindow();
    makePost(postDir(), QStringLiteral("20240304090507"), "from elsewhere");
    // With the clock standing still the id stays taken. The post tries five times, waiting 1000 ms
    // each time, then gives up with PostIdTaken.
    m_platform.record->sleepAdvancesClock = false;
    typeInCompose(QStringLiteral("mine"));
    post();
    QCOMPARE(m_platform.record->sleeps, QList<int>({1000, 1000, 1000, 1000, 1000}));
    QCOMPARE(m_platform.record->errors, QStringList({QString::fromUtf16(errors::PostIdTaken)}));
    QCOMPARE(readBytes(fileOf(QStringLiteral("20240304090507"))), QByteArray("from elsewhere"));
    // The day folder still holds only the other machine's file.
    QCOMPARE(QDir(postDir() + QStringLiteral("/20240304")).entryList(QDir::Files), QStringList({"20240304090507.txt"}));
    QCOMPARE(memo()->toPlainText(), QStringLiteral("mine"));
    // The memo and its count stay as they were, so nothing typed is lost.
    QCOMPARE(counter(), QStringLiteral("4 文字"));
}

void tst_Posting::failedWrite_keepsMemo()
{
    showWindow();
    // A plain file stands where the day folder should be.
    writeBytes(postDir() + QStringLiteral("/20240304"), "in the way");
    typeInCompose(QStringLiteral("keep me"));
    post();
    const QString file = postDir() + QStringLiteral("/20240304/20240304090507.txt");
    // The error names the full path of the file it could not create, with ENOTDIR as the cause.
    QCOMPARE(m_platform.record->errors, QStringList({errors::CreateMessage(file, ENOTDIR)}));
    QCOMPARE(memo()->toPlainText(), QStringLiteral("keep me"));
    QCOMPARE(counter(), QStringLiteral("7 文字"));
    QCOMPARE(cardOrder(), QStringList());
    // The file blocking the day folder is left untouched.
    QCOMPARE(readBytes(postDir() + QStringLiteral("/20240304")), QByteArray("in the way"));
}

QTEST_MAIN(tst_Posting)
#include "tst_posting.moc"
