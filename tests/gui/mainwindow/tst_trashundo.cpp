// Deleting a post from the window moves it to the trash, and it comes back: by the undo bar, by
// Ctrl+Z outside the text boxes, or from ゴミ箱から戻す for posts deleted earlier. Nothing is ever
// written over, and the live folder takes none of it for news.
#include "F_Main.h"
#include "postcard.h"
#include "postwatcher.h"
#include "store.h"
#include "testutil.h"
#include "trash.h"
#include "undobar.h"
#include "windowfixture.h"

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace testutil;

namespace {

const QString Newest = QStringLiteral("20240303120000");
const QString Middle = QStringLiteral("20240303100000");
const QString Oldest = QStringLiteral("20240302100000");
const QByteArray MiddleBytes("\xEF\xBB\xBF"
                             "middle note\r\n二行目\r\n");

} // namespace

class tst_TrashUndo : public WindowTest
{
    Q_OBJECT

private slots:
    void init();

    void delete_thenUndo_restoresExactly_data();
    void delete_thenUndo_restoresExactly();
    void undo_mostRecentFirst();
    void undo_nameTaken_keepsBothAndSays();
    void noTrash_asks_data();
    void noTrash_asks();
    void ctrlZ_inTextBox_staysTextUndo();
    void trashMenu_listsEarlierDeletions_restoresInPlace();
    void trashMenu_restoredPostTheSearchRejects_hasNoCard();
    void otherFolder_forgetsTheBar();

private:
    QString trashDir() const { return m_dir->filePath(QStringLiteral("data/Trash")); }
    PostWatcher *watcher() const { return m_window->findChild<PostWatcher *>(QStringLiteral("PostWatcher")); }
    QWidget *bar() const { return child<QWidget>("Pnl_Undo"); }
    QString barText() const { return child<QLabel>("Lbl_Undo")->text(); }
    // The card is deleted with 削除 and shrinks away, the confirmation answered yes.
    void deleteCard(const QString &id);
    // Ctrl+Z where the focus is: a card, outside every text box.
    void ctrlZOnCard(const QString &id);
    // Whatever the live folder has seen so far is handed over; false when it saw any change.
    bool liveFolderQuiet() const;
};

void tst_TrashUndo::init()
{
    WindowTest::init();
    makePost(postDir(), Newest, "newest");
    makePost(postDir(), Middle, MiddleBytes);
    makePost(postDir(), Oldest, "oldest");
}

void tst_TrashUndo::deleteCard(const QString &id)
{
    QPointer<PostCard> shown = card(id);
    QVERIFY(shown);
    enter(shown);
    QTest::mouseClick(deleteButton(), Qt::LeftButton);
    QTRY_VERIFY(shown.isNull());
}

void tst_TrashUndo::ctrlZOnCard(const QString &id)
{
    QApplication::setActiveWindow(m_window.get());
    card(id)->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), card(id));
    QTest::keyClick(card(id), Qt::Key_Z, Qt::ControlModifier);
}

bool tst_TrashUndo::liveFolderQuiet() const
{
    QSignalSpy changes(watcher(), &PostWatcher::changed);
    watcher()->checkNow();
    return changes.isEmpty();
}

void tst_TrashUndo::delete_thenUndo_restoresExactly_data()
{
    QTest::addColumn<bool>("byKey");
    QTest::newRow("元に戻す") << false;
    QTest::newRow("Ctrl+Z on a card") << true;
}

// The confirmation comes first as before; the file then lies in the trash under its own name with
// its note, and comes back byte for byte, the note gone, the card in its place.
void tst_TrashUndo::delete_thenUndo_restoresExactly()
{
    QFETCH(bool, byKey);
    showWindow();
    QVERIFY(bar()->isHidden());
    deleteCard(Middle);
    QCOMPARE(m_platform.record->confirmations, QStringList({QStringLiteral("ポストを削除します。よろしいですか？")}));
    QVERIFY(!QFileInfo::exists(fileOf(Middle)));
    QCOMPARE(readBytes(trashDir() + QStringLiteral("/files/") + Middle + QStringLiteral(".txt")), MiddleBytes);
    QCOMPARE(readBytes(trashDir() + QStringLiteral("/info/") + Middle + QStringLiteral(".txt.trashinfo")),
             "[Trash Info]\nPath=" + QFile::encodeName(fileOf(Middle)) + "\nDeletionDate=2024-03-04T09:05:07\n");
    QCOMPARE(cardOrder(), QStringList({Newest, Oldest}));
    QVERIFY(bar()->isVisible());
    QCOMPARE(barText(), QStringLiteral("ポストを削除しました"));
    QVERIFY(liveFolderQuiet());
    QCOMPARE(cardOrder(), QStringList({Newest, Oldest}));

    if (byKey)
        ctrlZOnCard(Newest);
    else
        QTest::mouseClick(child<QPushButton>("Btn_Undo"), Qt::LeftButton);
    QCOMPARE(readBytes(fileOf(Middle)), MiddleBytes);
    QCOMPARE(entriesOf(trashDir() + QStringLiteral("/files")), QStringList());
    QCOMPARE(entriesOf(trashDir() + QStringLiteral("/info")), QStringList());
    QCOMPARE(cardOrder(), QStringList({Newest, Middle, Oldest}));
    QCOMPARE(card(Middle)->text(), QStringLiteral("middle note\n二行目\n"));
    QVERIFY(bar()->isHidden());
    QVERIFY(liveFolderQuiet());
    QCOMPARE(cardOrder(), QStringList({Newest, Middle, Oldest}));
    QCOMPARE(m_platform.record->errors, QStringList());
}

void tst_TrashUndo::undo_mostRecentFirst()
{
    showWindow();
    child<QAction>("Itm_DelCheck")->setChecked(false);
    deleteCard(Oldest);
    deleteCard(Newest);
    QCOMPARE(cardOrder(), QStringList({Middle}));
    auto *undo = child<QPushButton>("Btn_Undo");
    QTest::mouseClick(undo, Qt::LeftButton);
    QCOMPARE(cardOrder(), QStringList({Newest, Middle}));
    QVERIFY(!QFileInfo::exists(fileOf(Oldest)));
    QVERIFY(bar()->isVisible());
    QTest::mouseClick(undo, Qt::LeftButton);
    QCOMPARE(cardOrder(), QStringList({Newest, Middle, Oldest}));
    QCOMPARE(readBytes(fileOf(Oldest)), QByteArray("oldest"));
    QVERIFY(bar()->isHidden());
}

// Another program wrote a post under the deleted one's name meanwhile: it stays as written, and
// the deleted post comes back as the next second, with a word in the bar.
void tst_TrashUndo::undo_nameTaken_keepsBothAndSays()
{
    showWindow();
    deleteCard(Middle);
    makePost(postDir(), Middle, "taker");
    QTest::mouseClick(child<QPushButton>("Btn_Undo"), Qt::LeftButton);

    const QString next = QStringLiteral("20240303100001");
    QCOMPARE(readBytes(fileOf(Middle)), QByteArray("taker"));
    QCOMPARE(readBytes(fileOf(next)), MiddleBytes);
    QCOMPARE(entriesOf(trashDir() + QStringLiteral("/info")), QStringList());
    QVERIFY(bar()->isVisible());
    QCOMPARE(barText(), QStringLiteral("同じ時刻のポストがあるため、2024/03/03 10:00:01 のポストとして戻しました"));
    QVERIFY(child<QPushButton>("Btn_Undo")->isHidden());
    // The taker is news to the window, the restored post is not.
    watcher()->checkNow();
    QTRY_COMPARE(cardOrder(), QStringList({Newest, next, Middle, Oldest}));
    QCOMPARE(card(Middle)->text(), QStringLiteral("taker"));
    QCOMPARE(card(next)->text(), QStringLiteral("middle note\n二行目\n"));
    QCOMPARE(m_platform.record->errors, QStringList());
}

void tst_TrashUndo::noTrash_asks_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("deleted");
    QTest::newRow("closed") << -1 << false;
    QTest::newRow("キャンセル") << 1 << false;
    QTest::newRow("完全に削除") << 0 << true;
}

// A file where the data folder should be: no trash can be made, for root neither. Only 完全に削除
// deletes, and nothing is left to undo; otherwise the post and its card stay as they were.
void tst_TrashUndo::noTrash_asks()
{
    QFETCH(int, answer);
    QFETCH(bool, deleted);
    const QString inTheWay = m_dir->filePath(QStringLiteral("file"));
    writeBytes(inTheWay, "x");
    qputenv("XDG_DATA_HOME", QFile::encodeName(inTheWay + QStringLiteral("/data")));
    m_platform.record->askAnswer = answer;
    showWindow();
    const int height = card(Middle)->height();
    enter(card(Middle));
    QTest::mouseClick(deleteButton(), Qt::LeftButton);
    QTRY_COMPARE(m_platform.record->questions.size(), 1);

    QCOMPARE(m_platform.record->questions.first().first,
             QStringLiteral("ゴミ箱に移せませんでした。フォルダ \"%1/data/Trash\" を作成できません。Not a directory "
                            "完全に削除しますか?")
                 .arg(inTheWay));
    QCOMPARE(m_platform.record->questions.first().second,
             QStringList({QStringLiteral("完全に削除"), QStringLiteral("キャンセル")}));
    QCOMPARE(QFileInfo::exists(fileOf(Middle)), !deleted);
    if (deleted) {
        QTRY_COMPARE(cardOrder(), QStringList({Newest, Oldest}));
    } else {
        QCOMPARE(readBytes(fileOf(Middle)), MiddleBytes);
        QCOMPARE(cardOrder(), QStringList({Newest, Middle, Oldest}));
        QCOMPARE(card(Middle)->height(), height);
    }
    QVERIFY(bar()->isHidden());
    QCOMPARE(m_platform.record->errors, QStringList());
}

// In the compose memo Ctrl+Z undoes the typing and the post stays in the trash; on a card it
// brings the post back.
void tst_TrashUndo::ctrlZ_inTextBox_staysTextUndo()
{
    showWindow();
    deleteCard(Middle);
    QApplication::setActiveWindow(m_window.get());
    auto *memo = child<QPlainTextEdit>("Memo_Post");
    memo->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), memo);
    QTest::keyClicks(memo, QStringLiteral("typed"));
    QTest::keyClick(memo, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(memo->toPlainText(), QString());
    QVERIFY(!QFileInfo::exists(fileOf(Middle)));
    QCOMPARE(cardOrder(), QStringList({Newest, Oldest}));
    QVERIFY(bar()->isVisible());

    ctrlZOnCard(Oldest);
    QCOMPARE(readBytes(fileOf(Middle)), MiddleBytes);
    QCOMPARE(cardOrder(), QStringList({Newest, Middle, Oldest}));
}

// Posts deleted before the window opened are listed newest deletion first, those of other
// folders not at all; one restored takes its place among the cards and leaves the list.
void tst_TrashUndo::trashMenu_listsEarlierDeletions_restoresInPlace()
{
    trash::MoveToTrash(fileOf(Middle), QDateTime(QDate(2024, 3, 4), QTime(8, 0, 0)));
    trash::MoveToTrash(fileOf(Oldest), QDateTime(QDate(2024, 3, 4), QTime(8, 30, 0)));
    trash::MoveToTrash(makePost(m_dir->filePath(QStringLiteral("Other")), Newest, "elsewhere"),
                       QDateTime(QDate(2024, 3, 4), QTime(9, 0, 0)));
    showWindow();
    QCOMPARE(cardOrder(), QStringList({Newest}));
    child<QAction>("Menu_Trash")->trigger();
    auto *dialog = child<QDialog>("Dlg_Trash");
    QVERIFY(dialog->isVisible());
    QVERIFY(!dialog->isModal());
    auto *list = dialog->findChild<QListWidget *>(QStringLiteral("Lst_Trash"));
    const auto rows = [list] {
        QStringList texts;
        for (int i = 0; i < list->count(); ++i)
            texts << list->item(i)->text();
        return texts;
    };
    QCOMPARE(rows(), QStringList({"oldest\n2024/03/02 10:00:00 (削除 2024/03/04 08:30:00)",
                                  "middle note\n2024/03/03 10:00:00 (削除 2024/03/04 08:00:00)"}));

    list->setCurrentRow(1);
    QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("Btn_Trash_Restore")), Qt::LeftButton);
    QCOMPARE(readBytes(fileOf(Middle)), MiddleBytes);
    QCOMPARE(cardOrder(), QStringList({Newest, Middle}));
    QCOMPARE(rows(), QStringList({"oldest\n2024/03/02 10:00:00 (削除 2024/03/04 08:30:00)"}));
    QVERIFY(liveFolderQuiet());
    QCOMPARE(cardOrder(), QStringList({Newest, Middle}));
    QCOMPARE(m_platform.record->errors, QStringList());
}

// Restored while the search shows other posts: the file is back, the card waits for a search
// that matches it.
void tst_TrashUndo::trashMenu_restoredPostTheSearchRejects_hasNoCard()
{
    trash::MoveToTrash(fileOf(Middle), QDateTime(QDate(2024, 3, 4), QTime(8, 0, 0)));
    showWindow();
    search(QStringLiteral("oldest"));
    QCOMPARE(cardOrder(), QStringList({Oldest}));
    child<QAction>("Menu_Trash")->trigger();
    child<QPushButton>("Btn_Trash_Restore")->click();
    QCOMPARE(readBytes(fileOf(Middle)), MiddleBytes);
    QCOMPARE(cardOrder(), QStringList({Oldest}));
    QVERIFY(liveFolderQuiet());
    QCOMPARE(cardOrder(), QStringList({Oldest}));
}

// The bar belongs to the folder its posts came from.
void tst_TrashUndo::otherFolder_forgetsTheBar()
{
    showWindow();
    deleteCard(Middle);
    QVERIFY(bar()->isVisible());
    m_platform.record->folderAnswer = m_dir->filePath(QStringLiteral("Other"));
    QVERIFY(QDir().mkpath(m_platform.record->folderAnswer));
    child<QAction>("Menu_SelectDir")->trigger();
    QVERIFY(bar()->isHidden());
    QVERIFY(!child<UndoBar>("Pnl_Undo")->canUndo());
    QVERIFY(!QFileInfo::exists(fileOf(Middle)));
    QCOMPARE(entriesOf(trashDir() + QStringLiteral("/files")), QStringList({Middle + QStringLiteral(".txt")}));
}

QTEST_MAIN(tst_TrashUndo)
#include "tst_trashundo.moc"
