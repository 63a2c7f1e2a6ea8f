// What the window does when the folder tree works against it: a post folder that cannot be
// listed or chosen, a file too large to read, and a draft that cannot be saved for a while.
#include "F_Viewer.h"
#include "errors.h"
#include "postcard.h"
#include "store.h"
#include "testutil.h"
#include "windowfixture.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QFile>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTimer>

using namespace testutil;

class tst_Reliability : public WindowTest
{
    Q_OBJECT

private slots:
    void start_unlistablePostDir_saidOnceNamingIt_data();
    void start_unlistablePostDir_saidOnceNamingIt();
    void viewer_postDirLinkLoop_saidOnce();
    void chooseFolder_regularFile_refusedNothingWritten();
    void hugeFile_otherPostsShownWithOneMessage();
    void draftSaveFailed_retriedWhileItDiffers_data();
    void draftSaveFailed_retriedWhileItDiffers();

private:
    QStringList cardIds() const
    {
        QStringList ids;
        for (const PostCard *card : m_window->findChildren<PostCard *>())
            ids.append(card->postId());
        ids.sort();
        return ids;
    }
    QStringList viewerErrorsAndRows(int *rows);
};

// Opens a viewer on the post folder for today's posts and returns what it reported.
QStringList tst_Reliability::viewerErrorsAndRows(int *rows)
{
    TestPlatform platform;
    TFrm_Viewer viewer(platform.make(m_dir->path()), [this] { return postDir(); });
    viewer.show();
    [[maybe_unused]] const bool exposed = QTest::qWaitForWindowExposed(&viewer);
    *rows = viewer.findChild<QTableView *>(QStringLiteral("Grd_Post"))->model()->rowCount();
    return platform.record->errors;
}

void tst_Reliability::start_unlistablePostDir_saidOnceNamingIt_data()
{
    QTest::addColumn<bool>("loop");
    QTest::addColumn<QString>("reason");
    QTest::newRow("a link to itself") << true << errors::SystemDescription(ELOOP);
    QTest::newRow("a regular file") << false << QString::fromUtf16(errors::NotAFolder);
}

void tst_Reliability::start_unlistablePostDir_saidOnceNamingIt()
{
    QFETCH(bool, loop);
    QFETCH(QString, reason);
    if (loop)
        QVERIFY(QFile::link(postDir(), postDir()));
    else
        writeBytes(postDir(), "notes");

    showWindow();

    QCOMPARE(m_platform.record->errors,
             QStringList{QStringLiteral("フォルダ %1 の中を読めません。%2").arg(postDir(), reason)});
    QCOMPARE(cardIds(), QStringList());
}

void tst_Reliability::viewer_postDirLinkLoop_saidOnce()
{
    QVERIFY(QFile::link(postDir(), postDir()));
    int rows = -1;
    QCOMPARE(viewerErrorsAndRows(&rows),
             QStringList{
                 QStringLiteral("フォルダ %1 の中を読めません。%2").arg(postDir(), errors::SystemDescription(ELOOP))});
    QCOMPARE(rows, 0);
}

void tst_Reliability::chooseFolder_regularFile_refusedNothingWritten()
{
    makePost(postDir(), QStringLiteral("20240304090507"), "kept");
    const QString notes = m_dir->filePath(QStringLiteral("notes.txt"));
    writeBytes(notes, "not a folder");
    TFrm_Main &window = showWindow();
    const bool hadSettings = QFile::exists(iniPath());
    const QByteArray before = hadSettings ? readBytes(iniPath()) : QByteArray();

    m_platform.record->folderAnswer = notes;
    window.findChild<QAction *>(QStringLiteral("Menu_SelectDir"))->trigger();

    QCOMPARE(m_platform.record->errors,
             QStringList{QStringLiteral("%1 はポストの保存先にできません。フォルダではありません").arg(notes)});
    QCOMPARE(QFile::exists(iniPath()), hadSettings);
    if (hadSettings)
        QCOMPARE(readBytes(iniPath()), before);
    QCOMPARE(window.state().PostDir, postDir());
    QCOMPARE(cardIds(), QStringList{QStringLiteral("20240304090507")});
    QCOMPARE(readBytes(notes), QByteArray("not a folder"));
}

// A sparse 64 GiB file named like a post, between two posts: it costs no disk and is never read.
void tst_Reliability::hugeFile_otherPostsShownWithOneMessage()
{
    makePost(postDir(), QStringLiteral("20240304090506"), "before");
    makePost(postDir(), QStringLiteral("20240304090508"), "after");
    const QString huge = makePost(postDir(), QStringLiteral("20240304090507"), "");
    QVERIFY(QFile(huge).resize(qint64(64) << 30));
    const QString message =
        QStringLiteral("ファイル %1 は開けません。 ファイルが大きすぎます (上限 16 MiB) ").arg(huge);

    showWindow();
    QCOMPARE(cardIds(), QStringList({QStringLiteral("20240304090506"), QStringLiteral("20240304090508")}));
    QCOMPARE(m_platform.record->errors, QStringList{message});

    int rows = -1;
    QCOMPARE(viewerErrorsAndRows(&rows), QStringList{message});
    QCOMPARE(rows, 2);
}

void tst_Reliability::draftSaveFailed_retriedWhileItDiffers_data()
{
    QTest::addColumn<bool>("typedBack");
    QTest::addColumn<QByteArray>("saved");
    QTest::newRow("the file can be written again") << false << QByteArray("[Content]\r\nText=olda\r\n");
    // Nothing left to save: the retries end without a write.
    QTest::newRow("the memo is back to the saved draft") << true << QByteArray("[Content]\r\nText=old\r\n");
}

// The file stays read-only (refused even for root) until the retries are under way; then the
// next retry saves without another key press, and the failure was said once.
void tst_Reliability::draftSaveFailed_retriedWhileItDiffers()
{
    QFETCH(bool, typedBack);
    QFETCH(QByteArray, saved);
    writeBytes(iniPath(), "[Content]\r\nText=old\r\n");
    QVERIFY(QFile::setPermissions(iniPath(), QFile::ReadOwner));
    TFrm_Main &window = showWindow();
    auto *pause = window.findChild<QTimer *>(QStringLiteral("Tmr_Draft"));
    auto *retry = window.findChild<QTimer *>(QStringLiteral("Tmr_DraftRetry"));
    QVERIFY(pause && retry);
    QCOMPARE(retry->interval(), 30000);
    pause->setInterval(10);
    retry->setInterval(20);
    auto *memo = window.findChild<QPlainTextEdit *>(QStringLiteral("Memo_Post"));

    QTest::keyClicks(memo, QStringLiteral("a"));
    QTRY_COMPARE(m_platform.record->errors.size(), 1);
    QVERIFY(m_platform.record->errors.first().contains(iniPath()));
    QVERIFY(retry->isActive());
    if (typedBack) {
        QTest::keyClick(memo, Qt::Key_Backspace);
        QTRY_VERIFY(!pause->isActive());
    }
    QVERIFY(QFile::setPermissions(iniPath(), QFile::ReadOwner | QFile::WriteOwner));

    QTRY_VERIFY(!retry->isActive());
    QCOMPARE(readBytes(iniPath()), saved);
    QCOMPARE(m_platform.record->errors.size(), 1);
}

QTEST_MAIN(tst_Reliability)
#include "tst_reliability.moc"
