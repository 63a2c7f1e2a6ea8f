// The live post folder: posts that other programs add, change and remove show without a reload,
// an edit is never disturbed, and saving or deleting a post another program changed asks first.
#include "F_Main.h"
#include "errors.h"
#include "postcard.h"
#include "postwatcher.h"
#include "settings.h"
#include "store.h"
#include "testutil.h"
#include "windowfixture.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

using namespace testutil;

namespace {

// Set while a window is made: its watcher finds no inotify instance left, as on a system whose
// instances are used up, and falls back to what it does there.
bool noInotify = false;

} // namespace

// Because this definition lives in the test executable, calls to inotify_init1 that resolve to it
// get this one instead of the C library's. While noInotify is set, it fails the way an exhausted
// system does. Otherwise it creates a real instance, so watching works as usual.
extern "C" int inotify_init1(int flags) noexcept
{
    if (noInotify) {
        // EMFILE is the error inotify_init1 reports when the instance limit is reached, so the
        // watcher sees the same failure it would meet there.
        errno = EMFILE;
        return -1;
    }
    // Goes to the kernel through syscall, since calling inotify_init1 by name here would call this
    // same function again.
    return int(::syscall(SYS_inotify_init1, flags));
}

namespace {

// The notice expected in Lbl_Notice when an edit starts from a file that changed after its card
// was shown.
const QString ChangedElsewhere = QStringLiteral("このポストは他で変更されました。最新の内容で編集します。");

// Newest and Older are two posts of one day folder, made by init; Newest sorts above Older.
const QString Newest = QStringLiteral("20240303120000");
const QString Older = QStringLiteral("20240303100000");
// The UTF-8 byte order mark that the window writes before the text of every post it saves, as the
// compares of readBytes with Bom + text expect.
const QByteArray Bom = "\xEF\xBB\xBF";

// A file as a sync engine delivers it: written under a temporary name, renamed into place.
void drop(const QString &path, const QByteArray &bytes)
{
    const QString name = QFileInfo(path).fileName();
    // The temporary goes in the same folder, so the rename is a move within the folder rather than
    // a write in place. temporaries_areIgnored also checks that a name of this shape causes no
    // update.
    const QString temp = QFileInfo(path).path() + QStringLiteral("/.syncthing.") + name + QStringLiteral(".tmp");
    writeBytes(temp, bytes);
    // QFile::rename does not replace an existing file, so an existing post is removed first; the
    // watcher then sees a removal followed by an arrival of the same name.
    QVERIFY(QFile::rename(temp, path) || (QFile::remove(path) && QFile::rename(temp, path)));
}

// How another program changes a post file behind a card.
enum class Change { Rewrite, Append, SameStamp };

// Writes the file in place, as a shell's > or >> does; SameStamp rewrites it with as many bytes
// and puts its modification time back, so that only its bytes tell.
void change(const QString &path, Change how)
{
    struct stat before;
    // The times are kept from before the write so that SameStamp can put them back.
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &before), 0);
    QFile file(path);
    // Append matches a shell's >>; the other kinds truncate, as > does.
    QVERIFY(file.open(how == Change::Append ? QIODevice::Append : QIODevice::WriteOnly | QIODevice::Truncate));
    // OLDER has as many letters as the text older that init writes, so with SameStamp the file's
    // size stays the same.
    const QByteArray bytes = how == Change::Rewrite  ? QByteArray("rewritten\r\nin place")
                             : how == Change::Append ? QByteArray("\r\nand more")
                                                     : QByteArray("OLDER");
    QCOMPARE(file.write(bytes), bytes.size());
    file.close();
    if (how == Change::SameStamp) {
        // times[0] is the access time and times[1] the modification time; both are restored to the
        // nanosecond, so a comparison of stamps alone cannot tell the file changed.
        const timespec times[2] = {before.st_atim, before.st_mtim};
        QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
    }
}

QString textAfter(Change how)
{
    // The text a card shows after change(): the CRLF written becomes \n, and Append adds to older,
    // the text init wrote.
    return how == Change::Rewrite  ? QStringLiteral("rewritten\nin place")
           : how == Change::Append ? QStringLiteral("older\nand more")
                                   : QStringLiteral("OLDER");
}

// The post folder's day folders in the tests of the day range: day n of the year 2024.
QString dayKey(int day)
{
    // Day 0 is the year's first day. Keys sort as the days do, so a larger day number is a newer
    // folder.
    return QDate(2024, 1, 1).addDays(day).toString(QStringLiteral("yyyyMMdd"));
}

// The post IDs of the days, newest first: each day holds one post, every third day two.
QStringList postsOf(QList<int> days)
{
    // Newest day first. Within a day, the 180000 post comes before the 090000 one. For example,
    // days {1, 3} give day 3 at 180000, day 3 at 090000, then day 1 at 090000; day 0 also has two
    // posts, since 0 % 3 is 0.
    std::sort(days.begin(), days.end(), std::greater<>());
    QStringList ids;
    for (int day : days) {
        if (day % 3 == 0)
            ids.append(dayKey(day) + QStringLiteral("180000"));
        ids.append(dayKey(day) + QStringLiteral("090000"));
    }
    return ids;
}

} // namespace

// Runs the main window over a post folder that the test changes the way other programs do, with
// init's three posts present at the start of each test. It checks the cards, the watcher's
// signals, the recorded questions and errors, and the bytes on disk.
class tst_LiveFolder : public WindowTest
{
    Q_OBJECT

private slots:
    void init();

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
    void dayFolders_arriveAndLoadMore_likeAFreshStart_data();
    void dayFolders_arriveAndLoadMore_likeAFreshStart();
    void staleCard_editStartsFromFile_data();
    void staleCard_editStartsFromFile();
    void secondWindow_neverOverwritesUnasked_data();
    void secondWindow_neverOverwritesUnasked();
    void notWatching_activationShowsFiles_data();
    void notWatching_activationShowsFiles();
    void ownWrites_noExtraUpdate_data();
    void ownWrites_noExtraUpdate();

private:
    PostWatcher *watcher() const { return watcherOf(m_window.get()); }
    // Found by object name, so it serves the second window of secondWindow as well as m_window.
    static PostWatcher *watcherOf(const QWidget *window)
    {
        return window->findChild<PostWatcher *>(QStringLiteral("PostWatcher"));
    }
    QPlainTextEdit *editMemo() const { return child<QPlainTextEdit>("Memo_Edt"); }
    QLabel *notice() const { return child<QLabel>("Lbl_Notice"); }
    // The window shown over the folder, its watcher with inotify or without any.
    void showWindowWatching(bool watching)
    {
        // Set only around showWindow, because the watcher asks for its inotify instance while the
        // window is built. It is reset straight after, so later windows are not affected.
        noInotify = !watching;
        showWindow();
        noInotify = false;
        // Confirms that the watcher took the path the row asked for: writes in place are seen only
        // with inotify.
        QCOMPARE(watcher()->seesWritesInPlace(), watching);
    }
    // Another window over the same post folder, with its own settings file and platform.
    std::unique_ptr<TFrm_Main> secondWindow(const TestPlatform &platform, bool watching, qint32 forDays = 10) const;
    // Makes the day folders with their posts.
    void makeDays(const QList<int> &days) const;
};

std::unique_ptr<TFrm_Main> tst_LiveFolder::secondWindow(const TestPlatform &platform, bool watching,
                                                        qint32 forDays) const
{
    // The second window's own directory under the test's temporary folder, so its settings are
    // apart from the first window's.
    const QString exeDir = m_dir->path() + QStringLiteral("/second");
    // The model in dayFolders_arriveAndLoadMore_likeAFreshStart takes ForDays = n to show the
    // newest n + 1 day folders; for example, 10 over 15 folders shows 11.
    writeBytes(exeDir + QStringLiteral("/Settings.ini"),
               QStringLiteral("[Content]\r\nForDays=%1\r\n").arg(forDays).toUtf8());
    // Points the second window at the first window's post folder.
    settings::WritePostDir(exeDir + QStringLiteral("/Settings.ini"), postDir());
    // Same switch as in showWindowWatching, held only across construction, where the watcher is
    // made.
    noInotify = !watching;
    auto window = std::make_unique<TFrm_Main>(platform.make(exeDir));
    noInotify = false;
    window->show();
    // The result is not checked; the window is returned whether or not it was exposed in time.
    [[maybe_unused]] const bool exposed = QTest::qWaitForWindowExposed(window.get());
    return window;
}

void tst_LiveFolder::makeDays(const QList<int> &days) const
{
    // Makes exactly the files postsOf lists for the same days, including the second post on every
    // third day.
    for (int day : days) {
        makePost(postDir(), dayKey(day) + QStringLiteral("090000"), "post");
        if (day % 3 == 0)
            makePost(postDir(), dayKey(day) + QStringLiteral("180000"), "evening");
    }
}

void tst_LiveFolder::init()
{
    // The base set-up runs first. Two posts on one day and one on the day before give the starting
    // order Newest, Older, then yesterday's post.
    WindowTest::init();
    makePost(postDir(), Newest, "newest");
    makePost(postDir(), Older, "older");
    makePost(postDir(), QStringLiteral("20240302100000"), "yesterday");
}

void tst_LiveFolder::newFile_getsCardInIdOrder_data()
{
    QTest::addColumn<QString>("search");
    QTest::addColumn<QStringList>("order");

    // The new ID lies between Newest and Older, so its card must be placed in the middle, not
    // added at an end.
    const QStringList all{Newest, "20240303110000", Older, "20240302100000"};
    QTest::newRow("no search") << QString() << all;
    // Every text here, including the new one, between, contains e, so the search hides nothing.
    QTest::newRow("matching search") << QStringLiteral("e") << all;
    // Only older contains old; the new post between does not match and gets no card.
    QTest::newRow("search it does not match") << QStringLiteral("old") << QStringList{Older};
}

void tst_LiveFolder::newFile_getsCardInIdOrder()
{
    QFETCH(QString, search);
    QFETCH(QStringList, order);
    showWindow();
    if (!search.isEmpty())
        this->search(search);
    // The spy starts after the window is shown, so the initial load is not counted.
    QSignalSpy updates(watcher(), &PostWatcher::changed);
    drop(fileOf(QStringLiteral("20240303110000")), "between");
    // The temporary write and the rename together arrive as one update.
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
    // The flush puts the first part on disk while the file is still open, so the card can appear
    // with only that much.
    file.flush();
    QTRY_VERIFY(card(id));
    // The card already exists, so this second part reaches it only as a write in place.
    file.write(", second part");
    file.close();
    // The card must end with both parts, not keep the text it first read.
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
    // Written with no rename, so the only notice the watcher can get is of a write to a file it
    // already knows.
    QVERIFY(file.open(append ? QIODevice::Append : QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(append ? QByteArray("\r\nand more") : QByteArray("rewritten\r\nin place"));
    file.close();
    QTRY_COMPARE(card(Older)->text(), text);
    // A change of content does not move a card; the order stays by ID.
    QCOMPARE(cardOrder(), QStringList({Newest, Older, "20240302100000"}));
    QCOMPARE(m_platform.record->errors, QStringList());
}

void tst_LiveFolder::changedFile_refitsCard()
{
    showWindow();
    PostCard *shown = card(Newest);
    // The height of the card while its text is one line.
    const int oneLine = shown->height();
    drop(fileOf(Newest), "one\r\ntwo\r\nthree");
    QTRY_COMPARE(shown->text(), QStringLiteral("one\ntwo\nthree"));
    // Two more lines add two rounded line heights; for example, a lineHeight of 17.4 rounds to 17,
    // and the card grows by 34.
    QCOMPARE(shown->height(), oneLine + 2 * qRound(shown->lineHeight()));
    QCOMPARE(cardOrder(), QStringList({Newest, Older, "20240302100000"}));
}

void tst_LiveFolder::removedFile_cardGoes()
{
    showWindow();
    // Removed directly, with no temporary or rename.
    QVERIFY(QFile::remove(fileOf(Older)));
    QTRY_COMPARE(cardOrder(), QStringList({Newest, "20240302100000"}));
    QVERIFY(!card(Older));
}

void tst_LiveFolder::burst_isOneUpdate()
{
    showWindow();
    QSignalSpy updates(watcher(), &PostWatcher::changed);
    const QDateTime first(QDate(2024, 3, 3), QTime(13, 0));
    // 200 IDs one second apart, from 13:00 of Newest's day, so all of them fall in the folder that
    // holds init's posts.
    for (int i = 0; i < 200; ++i)
        drop(fileOf(store::MakePostId(first.addSecs(i))), "burst");
    // Three from init plus the 200 new ones.
    QTRY_COMPARE(cardOrder().size(), 203);
    // The whole burst is folded into a single changed signal.
    QCOMPARE(updates.count(), 1);
    // The signal's first argument is a list of DayChange, one for each day folder that changed;
    // here only one did.
    const auto days = updates.at(0).at(0).value<QList<PostWatcher::DayChange>>();
    QCOMPARE(days.size(), 1);
    QCOMPARE(days.at(0).changes.added.size(), 200);
    // Newest first: the last ID dropped is on top and the first is at index 199. Newest follows at
    // 200, since every burst ID is later than 12:00.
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
    // A backup with a leading tilde, a lock file, a temporary with an extra suffix, and drop's own
    // temporary name; none of them may count as a post.
    writeBytes(day + QStringLiteral("/~20240303130000.txt"), "backup");
    writeBytes(day + QStringLiteral("/.~lock.20240303120000.txt#"), "lock");
    writeBytes(day + QStringLiteral("/20240303130000.txt.x1y2.tmp"), "half");
    writeBytes(day + QStringLiteral("/.syncthing.20240303130000.txt.tmp"), "half");
    drop(fileOf(QStringLiteral("20240303130000")), "whole");
    QTRY_COMPARE(updates.count(), 1);
    const auto days = updates.at(0).at(0).value<QList<PostWatcher::DayChange>>();
    QCOMPARE(days.size(), 1);
    // added holds file names, not post IDs, and only the .txt of the real post is among them.
    QCOMPARE(days.at(0).changes.added, QStringList{"20240303130000.txt"});
    QCOMPARE(days.at(0).changes.removed, QStringList());
    QCOMPARE(card(QStringLiteral("20240303130000"))->text(), QStringLiteral("whole"));
}

void tst_LiveFolder::conflictCopy_reportedOnceNamingTheCopy()
{
    showWindow();
    const QString day = store::DayFolderOf(postDir(), Newest);
    // Three conflict copies: one of Newest with different bytes, one of Newest with the same
    // bytes, and one of Older with different bytes.
    const QString differing = day + QStringLiteral("/20240303120000.sync-conflict-20240304-101112-ABCDEF7.txt");
    const QString same = day + QStringLiteral("/20240303120000 (conflicted copy 2024-03-04 101112).txt");
    const QString other = day + QStringLiteral("/20240303100000 (Taro's conflicted copy 2024-03-04).txt");
    drop(differing, "theirs");
    drop(same, "newest");
    drop(other, "changed elsewhere");
    // One error for the whole set. It names the two copies whose bytes differ from their posts,
    // while the copy identical to its post is not reported.
    QTRY_COMPARE(m_platform.record->errors.size(), 1);
    QCOMPARE(m_platform.record->errors.at(0), errors::ConflictingCopies({other, differing}));
    // Conflict copies change no card and add none.
    QCOMPARE(card(Newest)->text(), QStringLiteral("newest"));
    QCOMPARE(card(Older)->text(), QStringLiteral("older"));
    QCOMPARE(cardOrder(), QStringList({Newest, Older, "20240302100000"}));
}

void tst_LiveFolder::newNewestDay_loadedAtTop()
{
    showWindow();
    // The count before the new day, to show that the new day adds exactly one.
    const qint32 loadedDays = m_window->state().LoadedDays;
    const QString id = QStringLiteral("20240305080000");
    // The folder of a day newer than any loaded one is made first, because drop writes into it.
    QVERIFY(QDir().mkdir(store::DayFolderOf(postDir(), id)));
    drop(fileOf(id), "a new day");
    QTRY_COMPARE(cardOrder(), QStringList({id, Newest, Older, "20240302100000"}));
    // The new newest day joins the loaded range, so LoadedDays grows by one.
    QCOMPARE(m_window->state().LoadedDays, loadedDays + 1);
    // The new day folder is watched too.
    drop(fileOf(QStringLiteral("20240305090000")), "later that day");
    // Only a watch on the new folder lets this second post show.
    QTRY_COMPARE(cardOrder().first(), QStringLiteral("20240305090000"));
}

void tst_LiveFolder::reload_watchesAgain()
{
    showWindow();
    // Closing the search reloads the list; the drop after it checks that the reload watches the
    // folders again.
    search(QStringLiteral("e"));
    child<QToolButton>("Btn_Search_Close")->click();
    drop(fileOf(QStringLiteral("20240302110000")), "after the reload");
    // The new post, from 11:00 of the day before, sorts between Older and that day's 10:00 post.
    QTRY_COMPARE(cardOrder(), QStringList({Newest, Older, "20240302110000", "20240302100000"}));
}

void tst_LiveFolder::editedCard_survivesChange()
{
    showWindow();
    PostCard *edited = card(Newest);
    startEdit(edited);
    // Typed but not saved, so the memo differs from both the file and what the file will become.
    editMemo()->setPlainText(QStringLiteral("typed"));
    QSignalSpy updates(watcher(), &PostWatcher::changed);
    // Both files change before the event loop runs, so their changes come in one update.
    drop(fileOf(Newest), "theirs");
    drop(fileOf(QStringLiteral("20240303130000")), "another");
    QTRY_COMPARE(updates.count(), 1);
    QVERIFY(m_window->state().EditMode);
    // The typed text stays, and the edited card keeps its old text while the edit goes on; only
    // the card of the other post changes.
    QCOMPARE(editMemo()->toPlainText(), QStringLiteral("typed"));
    QVERIFY(editMemo()->isVisible());
    QCOMPARE(edited->text(), QStringLiteral("newest"));
    QCOMPARE(card(QStringLiteral("20240303130000"))->text(), QStringLiteral("another"));
    // Cancelling shows what changed meanwhile.
    deleteButton()->click();
    // Once the edit is cancelled, the card shows what the file holds now.
    QTRY_COMPARE(edited->text(), QStringLiteral("theirs"));
}

void tst_LiveFolder::save_afterChange_asks_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<QByteArray>("fileAfter");
    QTest::addColumn<bool>("editing");
    QTest::addColumn<QString>("cardText");
    QTest::addColumn<QStringList>("order");

    // answer is the index of the choice the recorded question returns, or -1 for a closed dialog.
    // Only 0 writes mine over the file; 1 keeps their file and saves mine as a new post with the
    // fixed ID the tests expect; 2 and -1 stay in the edit.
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
    // Set before the window is shown, so every question this window asks gets this answer.
    m_platform.record->askAnswer = answer;
    showWindow();
    PostCard *edited = card(Newest);
    startEdit(edited);
    editMemo()->setPlainText(QStringLiteral("mine"));
    // The change is made and the save clicked with no event loop between them, so the save must
    // find the change itself rather than learn it from the watcher.
    drop(fileOf(Newest), "theirs");
    editButton()->click();

    // Exactly one question, before anything is written.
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
    // Only answer 1 makes the new post, written with the BOM like any saved post.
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
    // Answer 1 saves the text as a new post.
    m_platform.record->askAnswer = 1;
    showWindow();
    startEdit(card(Older));
    editMemo()->setPlainText(QStringLiteral("kept"));
    // Removed after the edit began; on saving, this counts as changed.
    QVERIFY(QFile::remove(fileOf(Older)));
    editButton()->click();
    QCOMPARE(m_platform.record->questions.size(), 1);
    // Saving as a new post does not bring the removed file back under its old ID.
    QVERIFY(!QFile::exists(fileOf(Older)));
    QCOMPARE(readBytes(fileOf(QStringLiteral("20240304090507"))), Bom + "kept");
    // The new post is on top, and Older's card is gone with its file.
    QCOMPARE(cardOrder(), QStringList({"20240304090507", Newest, "20240302100000"}));
}

void tst_LiveFolder::delete_afterChange_asks_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("deleted");

    // Only answer 0 deletes; cancelling and closing both keep the post.
    QTest::newRow("削除する") << 0 << true;
    QTest::newRow("キャンセル") << 1 << false;
    QTest::newRow("closed") << -1 << false;
}

void tst_LiveFolder::delete_afterChange_asks()
{
    QFETCH(int, answer);
    QFETCH(bool, deleted);
    // Set before the window is shown, so the question asked on delete gets this answer.
    m_platform.record->askAnswer = answer;
    showWindow();
    // Asked before the watcher has shown the change.
    drop(fileOf(Older), "theirs");
    enter(card(Older));
    deleteButton()->click();
    // The change is found when the delete is clicked, even though the watcher has not yet run.
    QCOMPARE(m_platform.record->questions.size(), 1);
    QCOMPARE(m_platform.record->questions.at(0).first,
             QStringLiteral("このポストは表示した後に他のプログラムによって変更されました。削除しますか？"));
    QCOMPARE(m_platform.record->questions.at(0).second,
             QStringList({QStringLiteral("削除する"), QStringLiteral("キャンセル")}));
    // The default is index 1, so Enter keeps the post.
    QCOMPARE(m_platform.record->questionDefaults, QList<int>{1});
    // The question stands in for the usual confirmation.
    QCOMPARE(m_platform.record->confirmations, QStringList());
    if (deleted) {
        QTRY_VERIFY(!card(Older));
        QVERIFY(!QFile::exists(fileOf(Older)));
    } else {
        // The card catches up with the file through the watcher, so the wait is a QTRY, and the
        // file keeps their text.
        QTRY_COMPARE(card(Older)->text(), QStringLiteral("theirs"));
        QCOMPARE(readBytes(fileOf(Older)), QByteArray("theirs"));
    }
}

void tst_LiveFolder::dayFolders_arriveAndLoadMore_likeAFreshStart_data()
{
    QTest::addColumn<QList<int>>("initial");
    // Each step: a day folder that arrives, or -1 for a click of the load-more button.
    QTest::addColumn<QList<int>>("steps");

    // Only today; last month arrives below (one day left out), then that day, today's
    // neighbour above, and two clicks.
    QList<int> lastMonth;
    // 29 folders older than the initial day 70, with day 54 left out so it can arrive later
    // between loaded days.
    for (int day = 30; day < 60; ++day) {
        if (day != 54)
            lastMonth.append(day);
    }
    QTest::newRow("last month below, one day between, one above")
        << QList<int>{70} << lastMonth + QList<int>{-1, 54, 71, -1, -1};
    QTest::newRow("empty folder, days arrive, clicks") << QList<int>{} << QList<int>{5, -1, 3, 9, -1, 1, 7};
    // Each seed gives the same row on every run.
    for (quint32 seed = 1; seed <= 6; ++seed) {
        QRandomGenerator random(seed);
        QSet<int> taken;
        QList<int> initial;
        // Up to five distinct initial days; a day drawn twice is skipped, so there may be fewer.
        for (int i = random.bounded(6); i > 0; --i) {
            const int day = random.bounded(80);
            if (!taken.contains(day)) {
                taken.insert(day);
                initial.append(day);
            }
        }
        QList<int> steps;
        // About three steps in ten are clicks. A day already taken is skipped, so every arrival is
        // a new folder.
        for (int i = 0; i < 30; ++i) {
            const int day = random.bounded(80);
            if (random.bounded(10) < 3) {
                steps.append(-1);
            } else if (!taken.contains(day)) {
                taken.insert(day);
                steps.append(day);
            }
        }
        QTest::addRow("random %u", seed) << initial << steps;
    }
}

// After any arrivals and clicks, the cards are the posts of every day folder from the oldest
// loaded up, as a window started over that range of days shows them, and the next click takes
// the ten next older folders in both.
void tst_LiveFolder::dayFolders_arriveAndLoadMore_likeAFreshStart()
{
    QFETCH(QList<int>, initial);
    QFETCH(QList<int>, steps);
    // Clears init's posts, so only the row's days are in the folder.
    QVERIFY(QDir(postDir()).removeRecursively());
    QVERIFY(QDir().mkpath(postDir()));
    makeDays(initial);
    showWindow();

    // The days present, oldest first, kept in step with the folder.
    QList<int> present = initial;
    std::sort(present.begin(), present.end());
    // The oldest day shown; none while nothing is.
    std::optional<int> oldest;
    // The model of ForDays: 10 at the start, plus 10 for each click.
    qint32 dayWindow = 10;
    // The newest window + 1 days; for example, 15 days with window 10 gives mid(4), 11 days; with
    // 3 days it gives mid(0), all of them.
    const auto startShows = [&present](qint32 window) {
        return present.mid(std::max<qsizetype>(0, present.size() - 1 - window));
    };
    if (!present.isEmpty())
        oldest = startShows(dayWindow).constFirst();
    const auto shownDays = [&] {
        QList<int> days;
        for (int day : std::as_const(present)) {
            // Every present day from the oldest shown upward, so a day that arrives above or
            // between shown days is shown at once.
            if (oldest && day >= *oldest)
                days.append(day);
        }
        return days;
    };
    QCOMPARE(cardOrder(), postsOf(shownDays()));

    for (int step : std::as_const(steps)) {
        if (step < 0) {
            // The load-more button, found by its object name.
            m_window->findChild<QPushButton *>(QStringLiteral("Btn_Load_00000000000000"))->click();
            dayWindow += 10;
            // With nothing shown yet, a click widens the window and then starts over as a fresh
            // start with that window would.
            if (!oldest) {
                if (!present.isEmpty())
                    oldest = startShows(dayWindow).constFirst();
            } else {
                QList<int> older;
                for (int day : std::as_const(present)) {
                    if (day < *oldest)
                        older.append(day);
                }
                if (!older.isEmpty())
                    oldest = older.at(std::max<qsizetype>(0, older.size() - 10));
            }
        } else {
            makeDays({step});
            present.append(step);
            std::sort(present.begin(), present.end());
            // Makes the watcher look now, so the compare on the next line needs no event loop.
            watcher()->checkNow();
            // The first day that arrives into an empty view sets the oldest shown day, as a fresh
            // start would. A later arrival below the oldest day stays hidden until a click.
            if (!oldest)
                oldest = startShows(dayWindow).constFirst();
        }
        QCOMPARE(cardOrder(), postsOf(shownDays()));
    }
    QCOMPARE(m_platform.record->errors, QStringList());

    // A start over the range of days shown.
    const qint32 range = qint32(shownDays().size());
    if (range == 0)
        return;
    // By the startShows model, ForDays of range - 1 shows range days; for example, 11 shown days
    // give ForDays 10.
    const std::unique_ptr<TFrm_Main> fresh = secondWindow(m_platform, true, range - 1);
    QCOMPARE(cardOrder(fresh.get()), cardOrder());
    // One click in each window, to check that the next load matches too.
    for (QWidget *window : {static_cast<QWidget *>(m_window.get()), static_cast<QWidget *>(fresh.get())})
        window->findChild<QPushButton *>(QStringLiteral("Btn_Load_00000000000000"))->click();
    QCOMPARE(cardOrder(fresh.get()), cardOrder());
    QList<int> older;
    for (int day : std::as_const(present)) {
        if (day < *oldest)
            older.append(day);
    }
    // The shown days plus up to ten of the next older ones, measured from oldest as it stood
    // before this click.
    QCOMPARE(cardOrder(), postsOf(shownDays() + older.mid(std::max<qsizetype>(0, older.size() - 10))));
}

void tst_LiveFolder::staleCard_editStartsFromFile_data()
{
    QTest::addColumn<bool>("watching");
    QTest::addColumn<Change>("how");

    // Each kind of change, with and without inotify. SameStamp leaves the size and the time
    // unchanged, so only the bytes show it.
    for (bool watching : {true, false}) {
        const char *mode = watching ? "inotify" : "no inotify";
        QTest::addRow("%s, rewritten in place", mode) << watching << Change::Rewrite;
        QTest::addRow("%s, appended to", mode) << watching << Change::Append;
        QTest::addRow("%s, same size and time", mode) << watching << Change::SameStamp;
    }
}

// The file changes and 編集 is clicked before any event loop runs: the edit starts from the file
// as it is, says so, and the save that follows has nothing to ask.
void tst_LiveFolder::staleCard_editStartsFromFile()
{
    QFETCH(bool, watching);
    QFETCH(Change, how);
    showWindowWatching(watching);
    PostCard *older = card(Older);
    // No event loop runs between the change and the click, so the card is still stale when the
    // edit starts.
    change(fileOf(Older), how);
    enter(older);
    editButton()->click();

    QVERIFY(m_window->state().EditMode);
    QCOMPARE(editMemo()->toPlainText(), textAfter(how));
    QCOMPARE(older->text(), textAfter(how));
    // The edit says that it started from a changed file, and asks nothing.
    QVERIFY(notice()->isVisible());
    QCOMPARE(notice()->text(), ChangedElsewhere);
    QCOMPARE(m_platform.record->questions.size(), 0);

    editMemo()->setPlainText(QStringLiteral("mine"));
    // The edit began from the current file, so this save has nothing to ask.
    editButton()->click();
    QCOMPARE(m_platform.record->questions.size(), 0);
    QCOMPARE(readBytes(fileOf(Older)), Bom + "mine");
    QCOMPARE(older->text(), QStringLiteral("mine"));
    QVERIFY(!m_window->state().EditMode);
    // The notice goes when the edit ends.
    QVERIFY(!notice()->isVisible());
    QCOMPARE(cardOrder(), QStringList({Newest, Older, "20240302100000"}));
}

void tst_LiveFolder::secondWindow_neverOverwritesUnasked_data()
{
    QTest::addColumn<bool>("watching");
    QTest::addColumn<bool>("secondEditsFirst");

    for (bool watching : {true, false}) {
        const char *mode = watching ? "inotify" : "no inotify";
        // Each order of the two windows' actions, with and without inotify.
        QTest::addRow("%s, edit begun after the other's save", mode) << watching << false;
        QTest::addRow("%s, edit begun before the other's save", mode) << watching << true;
    }
}

// Two windows on one folder. The second edits a post that the first saves, with no event loop
// between them: its edit starts from the first's text, or its save asks; never does it replace
// the first's text unasked.
void tst_LiveFolder::secondWindow_neverOverwritesUnasked()
{
    QFETCH(bool, watching);
    QFETCH(bool, secondEditsFirst);
    showWindowWatching(watching);
    // A platform of its own, so the second window's questions are recorded apart from the first's.
    TestPlatform platform;
    const std::unique_ptr<TFrm_Main> second = secondWindow(platform, watching);
    QCOMPARE(watcherOf(second.get())->seesWritesInPlace(), watching);
    auto *secondMemo = second->findChild<QPlainTextEdit *>(QStringLiteral("Memo_Edt"));
    auto *secondEdit = second->findChild<QToolButton *>(QStringLiteral("Btn_Edt_Post"));
    PostCard *secondCard = second->findChild<PostCard *>(QStringLiteral("Pnl_Post_") + Older);
    QVERIFY(secondCard);
    // Opens Older in the first window, changes it and saves it; the file must hold the first
    // window's text afterwards.
    const auto firstSaves = [this] {
        enter(card(Older));
        editButton()->click();
        editMemo()->setPlainText(QStringLiteral("first"));
        editButton()->click();
        // The first window's own save asks nothing, as the final check on m_platform confirms.
        QCOMPARE(readBytes(fileOf(Older)), Bom + "first");
    };
    const auto secondStarts = [&] {
        enter(secondCard);
        secondEdit->click();
        QVERIFY(second->state().EditMode);
    };

    if (secondEditsFirst) {
        secondStarts();
        // The second window read the file before the first window saved.
        QCOMPARE(secondMemo->toPlainText(), QStringLiteral("older"));
        firstSaves();
    } else {
        firstSaves();
        secondStarts();
        // The second card still shows older, but the edit takes the file's text and shows the
        // notice.
        QCOMPARE(secondMemo->toPlainText(), QStringLiteral("first"));
        QCOMPARE(second->findChild<QLabel *>(QStringLiteral("Lbl_Notice"))->text(), ChangedElsewhere);
    }
    secondMemo->setPlainText(QStringLiteral("second"));
    secondEdit->click();

    if (secondEditsFirst) {
        // Its save asks, with Enter going back to the edit; the first window's text stays on disk.
        QCOMPARE(platform.record->questions.size(), 1);
        QCOMPARE(platform.record->questions.at(0).first,
                 QStringLiteral("このポストは編集中に他のプログラムによって変更されました。"));
        QCOMPARE(platform.record->questionDefaults, QList<int>{2});
        QCOMPARE(readBytes(fileOf(Older)), Bom + "first");
        QVERIFY(second->state().EditMode);
        QCOMPARE(secondMemo->toPlainText(), QStringLiteral("second"));
    } else {
        // Its edit began from the first window's text, so it saves without asking.
        QCOMPARE(platform.record->questions.size(), 0);
        QCOMPARE(readBytes(fileOf(Older)), Bom + "second");
        QVERIFY(!second->state().EditMode);
    }
    // The first window is never asked in either order.
    QCOMPARE(m_platform.record->questions.size(), 0);
}

void tst_LiveFolder::notWatching_activationShowsFiles_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("order");
    QTest::addColumn<QString>("olderText");

    const QStringList three{Newest, Older, "20240302100000"};
    // kind holds a Change as an int, so that -1 (removal) and -2 (addition) fit in the same
    // column.
    QTest::newRow("rewritten in place") << int(Change::Rewrite) << three << textAfter(Change::Rewrite);
    QTest::newRow("appended to") << int(Change::Append) << three << textAfter(Change::Append);
    // An empty olderText means Older's card is not checked, since it is gone.
    QTest::newRow("removed") << -1 << QStringList{Newest, "20240302100000"} << QString();
    QTest::newRow("added") << -2 << QStringList{Newest, "20240303110000", Older, "20240302100000"}
                           << QStringLiteral("older");
}

// Without inotify nothing tells of a write in place: the window, when activated, compares the
// stamps of the loaded days' files, and every card shows its file before the activation ends.
void tst_LiveFolder::notWatching_activationShowsFiles()
{
    QFETCH(int, kind);
    QFETCH(QStringList, order);
    QFETCH(QString, olderText);
    showWindowWatching(false);
    if (kind >= 0)
        change(fileOf(Older), Change(kind));
    else if (kind == -1)
        QVERIFY(QFile::remove(fileOf(Older)));
    else
        makePost(postDir(), QStringLiteral("20240303110000"), "added");

    // sendEvent delivers the event at once, with no event loop, so the compares below see only
    // what the activation itself did.
    QEvent activate(QEvent::WindowActivate);
    QCoreApplication::sendEvent(m_window.get(), &activate);
    QCOMPARE(cardOrder(), order);
    if (!olderText.isEmpty())
        QCOMPARE(card(Older)->text(), olderText);
    QCOMPARE(m_platform.record->errors, QStringList());
}

void tst_LiveFolder::ownWrites_noExtraUpdate_data()
{
    QTest::addColumn<bool>("watching");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QStringList>("order");

    // The fixed ID the tests expect for a post this window makes.
    const QString mine = QStringLiteral("20240304090507");
    for (bool watching : {true, false}) {
        const char *mode = watching ? "inotify" : "no inotify";
        // In the post row the new post's day has no folder yet, so posting makes one; in the post
        // today row that folder exists and holds a post made before the window was shown.
        QTest::addRow("%s, post making its day folder", mode)
            << watching << "post" << QStringList{mine, Newest, Older, "20240302100000"};
        QTest::addRow("%s, post into a loaded day", mode)
            << watching << "post today" << QStringList{mine, "20240304080000", Newest, Older, "20240302100000"};
        QTest::addRow("%s, save", mode) << watching << "save" << QStringList{Newest, Older, "20240302100000"};
        QTest::addRow("%s, delete", mode) << watching << "delete" << QStringList{Newest, "20240302100000"};
    }
}

// What this window writes is what its cards show already: once every notification is read, the
// watcher has nothing to hand over and no card is built again.
void tst_LiveFolder::ownWrites_noExtraUpdate()
{
    QFETCH(bool, watching);
    QFETCH(QString, action);
    QFETCH(QStringList, order);
    if (action == QLatin1String("post today"))
        makePost(postDir(), QStringLiteral("20240304080000"), "earlier today");
    showWindowWatching(watching);
    // Both spies start after the window is shown, so they count only what follows the window's own
    // write.
    QSignalSpy changed(watcher(), &PostWatcher::changed);
    QSignalSpy listed(watcher(), &PostWatcher::dayFoldersChanged);
    // Every card except Older's, which save and delete change or remove. A card that is built
    // again destroys the old widget, and its QPointer becomes null.
    QList<QPointer<PostCard>> kept;
    for (const QString &id : cardOrder()) {
        if (id != Older)
            kept.append(card(id));
    }

    if (action.startsWith(QLatin1String("post"))) {
        typeInCompose(QStringLiteral("mine"));
        post();
    } else if (action == QLatin1String("save")) {
        enter(card(Older));
        editButton()->click();
        editMemo()->setPlainText(QStringLiteral("mine"));
        editButton()->click();
        QCOMPARE(readBytes(fileOf(Older)), Bom + "mine");
    } else {
        enter(card(Older));
        deleteButton()->click();
        QTRY_VERIFY(!card(Older));
    }
    // The cards already show the write before the watcher is read.
    QCOMPARE(cardOrder(), order);
    // Has the watcher read every pending notification now, so that any update it would make
    // happens before the compares.
    watcher()->checkNow();
    QCOMPARE(changed.count(), 0);
    QCOMPARE(listed.count(), 0);
    QCOMPARE(cardOrder(), order);
    // None of the kept cards was destroyed and built again.
    for (const QPointer<PostCard> &shown : std::as_const(kept))
        QVERIFY(shown);
    QCOMPARE(m_platform.record->errors, QStringList());
}

// QTEST_MAIN creates the application and runs every private slot, each after init. The class is a
// Q_OBJECT inside this .cpp, so its moc output is included below.
QTEST_MAIN(tst_LiveFolder)
#include "tst_livefolder.moc"
