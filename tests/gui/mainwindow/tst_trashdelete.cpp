// A delete goes to the trash, asks before a delete for good where no trash can take the post, and
// the posts in the trash are listed and asked back from ゴミ箱から戻す.
#include "errors.h"
#include "store.h"
#include "testutil.h"
#include "trash.h"
#include "trashdelete.h"
#include "trashdialog.h"
#include "windowfixture.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using testutil::readBytes;

class TestTrashDelete : public WindowTest
{
    Q_OBJECT

private slots:
    void init()
    {
        WindowTest::init();
        // The Platform is made only after the base init has run, because it is rooted at that
        // init's temporary folder; each test gets a fresh one.
        m_made = m_platform.make(m_dir->path());
    }

    // Dated by the platform's clock; nothing asked.
    void delete_movesToTrash()
    {
        const QString post = testutil::makePost(postDir(), QStringLiteral("20240304090507"), "text");
        const trashdelete::Result result = trashdelete::DeletePost(m_made, post);
        QCOMPARE(result.outcome, trashdelete::Outcome::Trashed);
        QCOMPARE(result.entry.originalPath, post);
        QVERIFY(!QFileInfo::exists(post));
        QCOMPARE(readBytes(result.entry.file), QByteArray("text"));
        // The info file ends with the deletion time from the platform's clock; only its tail is
        // checked here, so its Path line is not.
        QVERIFY(readBytes(result.entry.infoFile).endsWith("\nDeletionDate=2024-03-04T09:05:07\n"));
        QVERIFY(m_platform.record->questions.isEmpty());
    }

    // A data folder with a file in its way cannot hold a trash, for root too.
    void noTrash_asks_data()
    {
        // The answer is the index of the chosen button in the question: 0 is 完全に削除, 1 is キャンセル,
        // and -1 stands for a closed question. Only 0 deletes.
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("deleted");
        QTest::newRow("完全に削除") << 0 << true;
        QTest::newRow("キャンセル") << 1 << false;
        QTest::newRow("closed") << -1 << false;
    }

    void noTrash_asks()
    {
        QFETCH(int, answer);
        QFETCH(bool, deleted);
        const QString post = testutil::makePost(postDir(), QStringLiteral("20240304090507"), "text");
        const QString inTheWay = m_dir->filePath(QStringLiteral("file"));
        testutil::writeBytes(inTheWay, "x");
        // XDG_DATA_HOME points below a plain file, so the data/Trash folder cannot be created and
        // fails with "Not a directory", which the question quotes after the path.
        qputenv("XDG_DATA_HOME", QFile::encodeName(inTheWay + QStringLiteral("/data")));
        // The recorded platform hands this index back as the user's answer to the question.
        m_platform.record->askAnswer = answer;

        const trashdelete::Result result = trashdelete::DeletePost(m_made, post);
        QCOMPARE(result.outcome, deleted ? trashdelete::Outcome::Deleted : trashdelete::Outcome::Kept);
        QCOMPARE(m_platform.record->questions.size(), 1);
        // Each recorded question pairs its text (first) with its button labels (second).
        QCOMPARE(m_platform.record->questions.first().first,
                 QStringLiteral("ゴミ箱に移せませんでした。フォルダ \"%1/data/Trash\" を作成できません。Not a "
                                "directory 完全に削除しますか?")
                     .arg(inTheWay));
        QCOMPARE(m_platform.record->questions.first().second,
                 QStringList({QStringLiteral("完全に削除"), QStringLiteral("キャンセル")}));
        QCOMPARE(QFileInfo::exists(post), !deleted);
        if (!deleted)
            QCOMPARE(readBytes(post), QByteArray("text"));
    }

    // A read-only post is refused with the store's message, and nothing is asked.
    void readOnlyPost_refused()
    {
        const QString post = testutil::makePost(postDir(), QStringLiteral("20240304090507"), "keep");
        // Leaving only owner read permission makes DeletePost fail. errorOf catches the message,
        // which joins the path with the system's wording for EACCES.
        QVERIFY(QFile::setPermissions(post, QFile::ReadOwner));
        QCOMPARE(testutil::errorOf([&] { trashdelete::DeletePost(m_made, post); }),
                 QStringLiteral("ファイル \"%1\" を削除できません。%2").arg(post, errors::SystemDescription(EACCES)));
        QCOMPARE(readBytes(post), QByteArray("keep"));
        QVERIFY(m_platform.record->questions.isEmpty());
    }

    void dialog_listsNewestFirst_restoresChosen()
    {
        // The CRLF text shows that a row holds only the first line, "older", followed by the time
        // read from the name (20240301080000 becomes 2024/03/01 08:00:00) and then the deletion
        // time.
        const QString older = testutil::makePost(postDir(), QStringLiteral("20240301080000"), "older\r\nmore");
        const QString newer = testutil::makePost(postDir(), QStringLiteral("20240302080000"), "newer");
        trash::MoveToTrash(older, QDateTime(QDate(2024, 3, 5), QTime(10, 0, 0)));
        trash::MoveToTrash(newer, QDateTime(QDate(2024, 3, 5), QTime(11, 0, 0)));

        // The dialog gets a function, not a list, so it can ask for the current trash again;
        // dialog_listsAgainWhenShown relies on this.
        TrashDialog dialog([this] { return trash::ListPosts(postDir()); }, nullptr);
        QStringList restored;
        // The dialog only signals the chosen entry. The test restores it itself and keeps the path
        // that trash::Restore returns.
        connect(&dialog, &TrashDialog::restoreRequested, this,
                [&](const trash::Entry &entry) { restored << trash::Restore(entry); });
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.objectName(), QStringLiteral("Dlg_Trash"));
        QCOMPARE(rows(dialog), QStringList({"newer\n2024/03/02 08:00:00 (削除 2024/03/05 11:00:00)",
                                            "older\n2024/03/01 08:00:00 (削除 2024/03/05 10:00:00)"}));
        QVERIFY(dialog.findChild<QLabel *>(QStringLiteral("Lbl_Trash_Empty"))->isHidden());

        // Row 1 is the older post because newer is listed first.
        dialog.list()->setCurrentRow(1);
        dialog.restoreButton()->click();
        QCOMPARE(restored, QStringList({older}));
        QCOMPARE(readBytes(older), QByteArray("older\r\nmore"));
        // After the restore the dialog drops the row.
        QCOMPARE(rows(dialog), QStringList({"newer\n2024/03/02 08:00:00 (削除 2024/03/05 11:00:00)"}));

        // No row is chosen again; the click restores newer, which is now the only row.
        dialog.restoreButton()->click();
        QCOMPARE(restored, QStringList({older, newer}));
        QCOMPARE(rows(dialog), QStringList());
        QVERIFY(dialog.findChild<QLabel *>(QStringLiteral("Lbl_Trash_Empty"))->isVisible());
        // With the list empty, the restore button is disabled and the empty label is shown.
        QVERIFY(!dialog.restoreButton()->isEnabled());
    }

    // Posts deleted while the dialog was closed show when it opens again.
    void dialog_listsAgainWhenShown()
    {
        TrashDialog dialog([this] { return trash::ListPosts(postDir()); }, nullptr);
        dialog.show();
        QCOMPARE(rows(dialog), QStringList());
        // The post is trashed while the dialog is hidden, so it can only appear if showing the
        // dialog lists the trash again.
        dialog.hide();
        trash::MoveToTrash(testutil::makePost(postDir(), QStringLiteral("20240301080000"), "later"),
                           QDateTime(QDate(2024, 3, 5), QTime(10, 0, 0)));
        dialog.show();
        QCOMPARE(rows(dialog), QStringList({"later\n2024/03/01 08:00:00 (削除 2024/03/05 10:00:00)"}));
        QVERIFY(dialog.restoreButton()->isEnabled());
    }

private:
    // Collects each row's text in list order, for comparing whole lists at once.
    static QStringList rows(const TrashDialog &dialog)
    {
        QStringList texts;
        for (int i = 0; i < dialog.list()->count(); ++i)
            texts << dialog.list()->item(i)->text();
        return texts;
    }

    // The platform the deletes ask and date with.
    Platform m_made;
};

// QTEST_MAIN supplies main() and runs each private slot, with init before every test. The moc
// include is needed because Q_OBJECT is declared in this .cpp.
QTEST_MAIN(TestTrashDelete)
#include "tst_trashdelete.moc"
