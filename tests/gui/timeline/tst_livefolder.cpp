// The live post folder: posts that other programs add, change and remove show without a reload,
// an edit is never disturbed, and saving or deleting a post another program changed asks first.
#include "F_Main.h"
#include "errors.h"
#include "postcard.h"
#include "postwatcher.h"
#include "store.h"
#include "testutil.h"
#include "windowfixture.h"

#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>

using namespace testutil;

namespace {

const QString Newest = QStringLiteral("20240303120000");
const QString Older = QStringLiteral("20240303100000");
const QByteArray Bom = "\xEF\xBB\xBF";

// A file as a sync engine delivers it: written under a temporary name, renamed into place.
void drop(const QString &path, const QByteArray &bytes)
{
    const QString name = QFileInfo(path).fileName();
    const QString temp = QFileInfo(path).path() + QStringLiteral("/.syncthing.") + name + QStringLiteral(".tmp");
    writeBytes(temp, bytes);
    QVERIFY(QFile::rename(temp, path) || (QFile::remove(path) && QFile::rename(temp, path)));
}

} // namespace

class tst_LiveFolder : public QObject, protected WindowFixture
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void newFile_getsCardInIdOrder_data();
    void newFile_getsCardInIdOrder();
    void scriptWrite_showsWholeText();
    void writeInPlace_showsNewText_data();
    void writeInPlace_showsNewText();
    void changedFile_refitsCard();
    void removedFile_cardGoes();
    void burst_isOneUpdate();
    void temporaries_areIgnored();
    void conflictCopy_reportedOnceNamingTheCopy();
    void newNewestDay_loadedAtTop();
    void reload_watchesAgain();
    void editedCard_survivesChange();
    void save_afterChange_asks_data();
    void save_afterChange_asks();
    void save_afterRemoval_asks();
    void delete_afterChange_asks_data();
    void delete_afterChange_asks();

private:
    PostWatcher *watcher() const { return m_window->findChild<PostWatcher *>(QStringLiteral("PostWatcher")); }
    QPlainTextEdit *editMemo() const { return child<QPlainTextEdit>("Memo_Edt"); }
};

void tst_LiveFolder::initTestCase()
{
    store::SetAnsiCodePage("UTF-8");
}

void tst_LiveFolder::init()
{
    QVERIFY(newFolder());
    makePost(postDir(), Newest, "newest");
    makePost(postDir(), Older, "older");
    makePost(postDir(), QStringLiteral("20240302100000"), "yesterday");
}

void tst_LiveFolder::cleanup()
{
    closeAll();
}

void tst_LiveFolder::newFile_getsCardInIdOrder_data()
{
    QTest::addColumn<QString>("search");
    QTest::addColumn<QStringList>("order");

    const QStringList all{Newest, "20240303110000", Older, "20240302100000"};
    QTest::newRow("no search") << QString() << all;
    QTest::newRow("matching search") << QStringLiteral("e") << all;
    QTest::newRow("search it does not match") << QStringLiteral("old") << QStringList{Older};
}

void tst_LiveFolder::newFile_getsCardInIdOrder()
{
    QFETCH(QString, search);
    QFETCH(QStringList, order);
    showWindow();
    if (!search.isEmpty())
        this->search(search);
    QSignalSpy updates(watcher(), &PostWatcher::changed);
    drop(fileOf(QStringLiteral("20240303110000")), "between");
    QTRY_COMPARE(updates.count(), 1);
    QCOMPARE(cardOrder(), order);
    QCOMPARE(m_platform.record->errors, QStringList());
}

// A script writes its file in place, after making it: the card shows the whole text.
void tst_LiveFolder::scriptWrite_showsWholeText()
{
    showWindow();
    const QString id = QStringLiteral("20240303130000");
    QFile file(fileOf(id));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("first part");
    file.flush();
    QTRY_VERIFY(card(id));
    file.write(", second part");
    file.close();
    QTRY_COMPARE(card(id)->text(), QStringLiteral("first part, second part"));
}

void tst_LiveFolder::writeInPlace_showsNewText_data()
{
    QTest::addColumn<bool>("append");
    QTest::addColumn<QString>("text");

    QTest::newRow("rewritten (>)") << false << QStringLiteral("rewritten\nin place");
    QTest::newRow("appended (>>)") << true << QStringLiteral("older\nand more");
}

// A post written into its existing file, as a shell or an editor that saves in place does.
void tst_LiveFolder::writeInPlace_showsNewText()
{
    QFETCH(bool, append);
    QFETCH(QString, text);
    showWindow();
    QFile file(fileOf(Older));
    QVERIFY(file.open(append ? QIODevice::Append : QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(append ? QByteArray("\r\nand more") : QByteArray("rewritten\r\nin place"));
    file.close();
    QTRY_COMPARE(card(Older)->text(), text);
    QCOMPARE(cardOrder(), QStringList({Newest, Older, "20240302100000"}));
    QCOMPARE(m_platform.record->errors, QStringList());
}

void tst_LiveFolder::changedFile_refitsCard()
{
    showWindow();
    PostCard *shown = card(Newest);
    const int oneLine = shown->height();
    drop(fileOf(Newest), "one\r\ntwo\r\nthree");
    QTRY_COMPARE(shown->text(), QStringLiteral("one\ntwo\nthree"));
    QCOMPARE(shown->height(), oneLine + 2 * qRound(shown->lineHeight()));
    QCOMPARE(cardOrder(), QStringList({Newest, Older, "20240302100000"}));
}

void tst_LiveFolder::removedFile_cardGoes()
{
    showWindow();
    QVERIFY(QFile::remove(fileOf(Older)));
    QTRY_COMPARE(cardOrder(), QStringList({Newest, "20240302100000"}));
    QVERIFY(!card(Older));
}

void tst_LiveFolder::burst_isOneUpdate()
{
    showWindow();
    QSignalSpy updates(watcher(), &PostWatcher::changed);
    const QDateTime first(QDate(2024, 3, 3), QTime(13, 0));
    for (int i = 0; i < 200; ++i)
        drop(fileOf(store::MakePostId(first.addSecs(i))), "burst");
    QTRY_COMPARE(cardOrder().size(), 203);
    QCOMPARE(updates.count(), 1);
    const auto days = updates.at(0).at(0).value<QList<PostWatcher::DayChange>>();
    QCOMPARE(days.size(), 1);
    QCOMPARE(days.at(0).changes.added.size(), 200);
    QCOMPARE(cardOrder().first(), store::MakePostId(first.addSecs(199)));
    QCOMPARE(cardOrder().at(199), store::MakePostId(first));
    QCOMPARE(cardOrder().at(200), Newest);
}

// Temporaries come and go without an update; the post that follows them is the only change.
void tst_LiveFolder::temporaries_areIgnored()
{
    showWindow();
    QSignalSpy updates(watcher(), &PostWatcher::changed);
    const QString day = store::DayFolderOf(postDir(), Newest);
    writeBytes(day + QStringLiteral("/~20240303130000.txt"), "backup");
    writeBytes(day + QStringLiteral("/.~lock.20240303120000.txt#"), "lock");
    writeBytes(day + QStringLiteral("/20240303130000.txt.x1y2.tmp"), "half");
    writeBytes(day + QStringLiteral("/.syncthing.20240303130000.txt.tmp"), "half");
    drop(fileOf(QStringLiteral("20240303130000")), "whole");
    QTRY_COMPARE(updates.count(), 1);
    const auto days = updates.at(0).at(0).value<QList<PostWatcher::DayChange>>();
    QCOMPARE(days.size(), 1);
    QCOMPARE(days.at(0).changes.added, QStringList{"20240303130000.txt"});
    QCOMPARE(days.at(0).changes.removed, QStringList());
    QCOMPARE(card(QStringLiteral("20240303130000"))->text(), QStringLiteral("whole"));
}

void tst_LiveFolder::conflictCopy_reportedOnceNamingTheCopy()
{
    showWindow();
    const QString day = store::DayFolderOf(postDir(), Newest);
    const QString differing = day + QStringLiteral("/20240303120000.sync-conflict-20240304-101112-ABCDEF7.txt");
    const QString same = day + QStringLiteral("/20240303120000 (conflicted copy 2024-03-04 101112).txt");
    const QString other = day + QStringLiteral("/20240303100000 (Taro's conflicted copy 2024-03-04).txt");
    drop(differing, "theirs");
    drop(same, "newest");
    drop(other, "changed elsewhere");
    QTRY_COMPARE(m_platform.record->errors.size(), 1);
    QCOMPARE(m_platform.record->errors.at(0), errors::ConflictingCopies({other, differing}));
    QCOMPARE(card(Newest)->text(), QStringLiteral("newest"));
    QCOMPARE(card(Older)->text(), QStringLiteral("older"));
    QCOMPARE(cardOrder(), QStringList({Newest, Older, "20240302100000"}));
}

void tst_LiveFolder::newNewestDay_loadedAtTop()
{
    showWindow();
    const qint32 loadedDays = m_window->state().LoadedDays;
    const QString id = QStringLiteral("20240305080000");
    QVERIFY(QDir().mkdir(store::DayFolderOf(postDir(), id)));
    drop(fileOf(id), "a new day");
    QTRY_COMPARE(cardOrder(), QStringList({id, Newest, Older, "20240302100000"}));
    QCOMPARE(m_window->state().LoadedDays, loadedDays + 1);
    // The new day folder is watched too.
    drop(fileOf(QStringLiteral("20240305090000")), "later that day");
    QTRY_COMPARE(cardOrder().first(), QStringLiteral("20240305090000"));
}

void tst_LiveFolder::reload_watchesAgain()
{
    showWindow();
    search(QStringLiteral("e"));
    child<QToolButton>("Btn_Search_Close")->click();
    drop(fileOf(QStringLiteral("20240302110000")), "after the reload");
    QTRY_COMPARE(cardOrder(), QStringList({Newest, Older, "20240302110000", "20240302100000"}));
}

void tst_LiveFolder::editedCard_survivesChange()
{
    showWindow();
    PostCard *edited = card(Newest);
    startEdit(edited);
    editMemo()->setPlainText(QStringLiteral("typed"));
    QSignalSpy updates(watcher(), &PostWatcher::changed);
    drop(fileOf(Newest), "theirs");
    drop(fileOf(QStringLiteral("20240303130000")), "another");
    QTRY_COMPARE(updates.count(), 1);
    QVERIFY(m_window->state().EditMode);
    QCOMPARE(editMemo()->toPlainText(), QStringLiteral("typed"));
    QVERIFY(editMemo()->isVisible());
    QCOMPARE(edited->text(), QStringLiteral("newest"));
    QCOMPARE(card(QStringLiteral("20240303130000"))->text(), QStringLiteral("another"));
    // Cancelling shows what changed meanwhile.
    deleteButton()->click();
    QTRY_COMPARE(edited->text(), QStringLiteral("theirs"));
}

void tst_LiveFolder::save_afterChange_asks_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<QByteArray>("fileAfter");
    QTest::addColumn<bool>("editing");
    QTest::addColumn<QString>("cardText");
    QTest::addColumn<QStringList>("order");

    const QStringList three{Newest, Older, "20240302100000"};
    QTest::newRow("上書きする") << 0 << Bom + "mine" << false << "mine" << three;
    QTest::newRow("新しいポストとして保存") << 1 << QByteArray("theirs") << false << "theirs"
                                            << QStringList{"20240304090507", Newest, Older, "20240302100000"};
    QTest::newRow("編集に戻る") << 2 << QByteArray("theirs") << true << "newest" << three;
    QTest::newRow("closed") << -1 << QByteArray("theirs") << true << "newest" << three;
}

void tst_LiveFolder::save_afterChange_asks()
{
    QFETCH(int, answer);
    QFETCH(QByteArray, fileAfter);
    QFETCH(bool, editing);
    QFETCH(QString, cardText);
    QFETCH(QStringList, order);
    m_platform.record->askAnswer = answer;
    showWindow();
    PostCard *edited = card(Newest);
    startEdit(edited);
    editMemo()->setPlainText(QStringLiteral("mine"));
    drop(fileOf(Newest), "theirs");
    editButton()->click();

    QCOMPARE(m_platform.record->questions.size(), 1);
    QCOMPARE(m_platform.record->questions.at(0).first,
             QStringLiteral("このポストは編集中に他のプログラムによって変更されました。"));
    QCOMPARE(m_platform.record->questions.at(0).second,
             QStringList({QStringLiteral("上書きする"), QStringLiteral("新しいポストとして保存"),
                          QStringLiteral("編集に戻る")}));
    // Enter goes back to editing: nothing another program wrote is replaced out of habit.
    QCOMPARE(m_platform.record->questionDefaults, QList<int>{2});
    QCOMPARE(readBytes(fileOf(Newest)), fileAfter);
    QCOMPARE(m_window->state().EditMode, editing);
    QCOMPARE(edited->text(), cardText);
    QCOMPARE(cardOrder(), order);
    if (answer == 1) {
        QCOMPARE(readBytes(fileOf(QStringLiteral("20240304090507"))), Bom + "mine");
        QCOMPARE(card(QStringLiteral("20240304090507"))->text(), QStringLiteral("mine"));
    } else {
        QVERIFY(!QFile::exists(fileOf(QStringLiteral("20240304090507"))));
    }
    if (editing)
        QCOMPARE(editMemo()->toPlainText(), QStringLiteral("mine"));
}

// A file another program removed counts as changed; 新しいポストとして保存 keeps the text and the
// card of the gone file goes.
void tst_LiveFolder::save_afterRemoval_asks()
{
    m_platform.record->askAnswer = 1;
    showWindow();
    startEdit(card(Older));
    editMemo()->setPlainText(QStringLiteral("kept"));
    QVERIFY(QFile::remove(fileOf(Older)));
    editButton()->click();
    QCOMPARE(m_platform.record->questions.size(), 1);
    QVERIFY(!QFile::exists(fileOf(Older)));
    QCOMPARE(readBytes(fileOf(QStringLiteral("20240304090507"))), Bom + "kept");
    QCOMPARE(cardOrder(), QStringList({"20240304090507", Newest, "20240302100000"}));
}

void tst_LiveFolder::delete_afterChange_asks_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("deleted");

    QTest::newRow("削除する") << 0 << true;
    QTest::newRow("キャンセル") << 1 << false;
    QTest::newRow("closed") << -1 << false;
}

void tst_LiveFolder::delete_afterChange_asks()
{
    QFETCH(int, answer);
    QFETCH(bool, deleted);
    m_platform.record->askAnswer = answer;
    showWindow();
    // Asked before the watcher has shown the change.
    drop(fileOf(Older), "theirs");
    enter(card(Older));
    deleteButton()->click();
    QCOMPARE(m_platform.record->questions.size(), 1);
    QCOMPARE(m_platform.record->questions.at(0).first,
             QStringLiteral("このポストは表示した後に他のプログラムによって変更されました。削除しますか？"));
    QCOMPARE(m_platform.record->questions.at(0).second,
             QStringList({QStringLiteral("削除する"), QStringLiteral("キャンセル")}));
    QCOMPARE(m_platform.record->questionDefaults, QList<int>{1});
    // The question stands in for the usual confirmation.
    QCOMPARE(m_platform.record->confirmations, QStringList());
    if (deleted) {
        QTRY_VERIFY(!card(Older));
        QVERIFY(!QFile::exists(fileOf(Older)));
    } else {
        QTRY_COMPARE(card(Older)->text(), QStringLiteral("theirs"));
        QCOMPARE(readBytes(fileOf(Older)), QByteArray("theirs"));
    }
}

QTEST_MAIN(tst_LiveFolder)
#include "tst_livefolder.moc"
