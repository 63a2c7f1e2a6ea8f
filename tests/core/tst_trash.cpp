// The trash: a post file moves there with a note of the exact bytes file managers read, comes
// back without ever replacing a file, and the posts of a folder are listed from it.
#include "errors.h"
#include "testutil.h"
#include "trash.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using testutil::entriesOf;
using testutil::errorOf;
using testutil::readBytes;
using testutil::writeBytes;

namespace {

// A fixed deletion time, so the DeletionDate written in each note can be compared byte for byte.
const QDateTime deletedAt(QDate(2024, 3, 5), QTime(10, 11, 12));

// Reads the mode of path with lstat, so a symbolic link is not followed. It is masked to 07777 so
// the sticky, setuid and setgid bits show with the rwx bits, and -1 is returned when lstat fails.
int modeOf(const QString &path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

} // namespace

// Each test gets its own temporary folder. The home trash goes under m_dataHome through
// XDG_DATA_HOME, and posts go under m_postDir, whose blank and non-ASCII letters force
// percent-encoding in the notes.
class TestTrash : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // init runs before every test. Replacing the pointer destroys the previous QTemporaryDir,
        // which removes its folder, and setting XDG_DATA_HOME again undoes a test that pointed it
        // elsewhere.
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        // The expected notes spell the temporary folder as it is: it must need no encoding.
        QVERIFY(QRegularExpression(QStringLiteral("^[A-Za-z0-9/._-]+$")).match(m_dir->path()).hasMatch());
        // The data folder is only named here, not created, so tests can check that a call left no
        // trash behind.
        m_dataHome = m_dir->filePath(QStringLiteral("data"));
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_dataHome));
        m_postDir = m_dir->filePath(QStringLiteral("Posts 日記"));
    }

    void homeTrash_data()
    {
        QTest::addColumn<QString>("xdgDataHome");
        QTest::addColumn<QString>("expected");
        // An unset or relative XDG_DATA_HOME falls back to .local/share under the given home; an
        // absolute one is used, and its trailing slash gives no double slash.
        QTest::newRow("unset") << QString() << "/home/u/.local/share/Trash";
        QTest::newRow("relative: ignored") << "data"
                                           << "/home/u/.local/share/Trash";
        QTest::newRow("absolute") << "/x/data/"
                                  << "/x/data/Trash";
    }

    void homeTrash()
    {
        QFETCH(QString, xdgDataHome);
        QFETCH(QString, expected);
        QCOMPARE(trash::HomeTrash(xdgDataHome, QStringLiteral("/home/u")), expected);
    }

    void topdirTrashes_data()
    {
        QTest::addColumn<QString>("dotTrash"); // what .Trash is at the mount's top
        QTest::addColumn<bool>("shared");      // whether .Trash/<uid> is tried first
        QTest::newRow("none") << "none" << false;
        QTest::newRow("sticky folder") << "sticky" << true;
        QTest::newRow("folder without the sticky bit") << "plain" << false;
        // Only a real folder with the sticky bit makes .Trash/<uid> a candidate. A symbolic link
        // to such a folder, a folder without the bit, or a file leaves only .Trash-<uid>.
        QTest::newRow("link to a sticky folder") << "link" << false;
        QTest::newRow("file") << "file" << false;
    }

    void topdirTrashes()
    {
        QFETCH(QString, dotTrash);
        QFETCH(bool, shared);
        const QString top = m_dir->filePath(QStringLiteral("mount"));
        const QString sticky = m_dir->filePath(QStringLiteral("sticky"));
        QVERIFY(QDir().mkpath(top));
        QVERIFY(QDir().mkpath(sticky));
        // 01777 is the sticky bit plus read, write and search for all. The sticky folder exists in
        // every row, as the target of the link case.
        QCOMPARE(::chmod(QFile::encodeName(sticky).constData(), 01777), 0);
        const QString dot = top + QStringLiteral("/.Trash");
        if (dotTrash == u"sticky") {
            QVERIFY(QDir().mkpath(dot));
            QCOMPARE(::chmod(QFile::encodeName(dot).constData(), 01777), 0);
        } else if (dotTrash == u"plain") {
            QVERIFY(QDir().mkpath(dot));
        } else if (dotTrash == u"link") {
            QVERIFY(QFile::link(sticky, dot));
        } else if (dotTrash == u"file") {
            writeBytes(dot, "x");
        }
        QStringList expected;
        if (shared)
            expected << top + QStringLiteral("/.Trash/1234");
        // .Trash-<uid> is always the last candidate, after the shared one when that is allowed.
        expected << top + QStringLiteral("/.Trash-1234");
        QCOMPARE(trash::TopdirTrashes(top, 1234), expected);
        // With "/" as the top the result is "/.Trash-7", with no double slash.
        QCOMPARE(trash::TopdirTrashes(QStringLiteral("/"), 7).last(), QStringLiteral("/.Trash-7"));
    }

    void encodePath_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("encoded");
        QTest::newRow("plain") << "/home/u/Posts/20240304/20240304090507.txt"
                               << QByteArray("/home/u/Posts/20240304/20240304090507.txt");
        // Letters, digits, "/" and the marks -_.!~*'() pass through. Every other byte becomes %XX
        // in upper-case hex: non-ASCII text by its UTF-8 bytes, and '%' itself as %25.
        QTest::newRow("unreserved marks stay") << "/a-_.!~*'()b" << QByteArray("/a-_.!~*'()b");
        QTest::newRow("blank") << "/my posts" << QByteArray("/my%20posts");
        QTest::newRow("percent") << "/100%" << QByteArray("/100%25");
        QTest::newRow("reserved") << "/a;b?c:d@e&f=g+h$i,j" << QByteArray("/a%3Bb%3Fc%3Ad%40e%26f%3Dg%2Bh%24i%2Cj");
        QTest::newRow("unsafe") << "/#[]\"<>{}|\\^`" << QByteArray("/%23%5B%5D%22%3C%3E%7B%7D%7C%5C%5E%60");
        QTest::newRow("Japanese, as UTF-8 bytes") << "/日記" << QByteArray("/%E6%97%A5%E8%A8%98");
        QTest::newRow("line break") << "/a\nb" << QByteArray("/a%0Ab");
    }

    void encodePath()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, encoded);
        QCOMPARE(trash::EncodePath(path), encoded);
        // Each row also checks the round trip, so DecodePath must undo EncodePath exactly.
        QCOMPARE(trash::DecodePath(encoded), path);
    }

    void decodePath_data()
    {
        QTest::addColumn<QByteArray>("encoded");
        QTest::addColumn<QString>("path");
        // Decoding accepts lower-case hex; a '%' not followed by two hex digits is kept as
        // written, and a plain blank passes through.
        QTest::newRow("lower-case hex") << QByteArray("/%e6%97%a5") << "/日";
        QTest::newRow("not hex: kept") << QByteArray("/%zz") << "/%zz";
        QTest::newRow("cut short: kept") << QByteArray("/a%4") << "/a%4";
        QTest::newRow("blank written plainly") << QByteArray("/a b") << "/a b";
    }

    void decodePath()
    {
        QFETCH(QByteArray, encoded);
        QFETCH(QString, path);
        QCOMPARE(trash::DecodePath(encoded), path);
    }

    // The note is made first, exclusively, and the file renamed in; the restore gives back the
    // exact bytes under the exact name and removes the note.
    void moveToTrash_thenRestore_exactBytes()
    {
        // The byte order mark and the CR LF endings check that the move and the restore copy bytes
        // with no text conversion.
        const QByteArray bytes("\xEF\xBB\xBF"
                               "first line\r\n二行目\r\n");
        const QString post = testutil::makePost(m_postDir, QStringLiteral("20240304090507"), bytes);
        const trash::Entry entry = trash::MoveToTrash(post, deletedAt);

        const QString home = m_dataHome + QStringLiteral("/Trash");
        QCOMPARE(entry.file, home + QStringLiteral("/files/20240304090507.txt"));
        QCOMPARE(entry.infoFile, home + QStringLiteral("/info/20240304090507.txt.trashinfo"));
        QCOMPARE(entry.originalPath, post);
        QCOMPARE(entry.deletionDate, deletedAt);
        QVERIFY(!QFileInfo::exists(post));
        QCOMPARE(readBytes(entry.file), bytes);
        // The note is a [Trash Info] group with Path, the absolute original path percent-encoded,
        // and DeletionDate as local time to the second with no zone, each line ended by LF.
        QCOMPARE(readBytes(entry.infoFile),
                 "[Trash Info]\nPath=" + QFile::encodeName(m_dir->path()) +
                     "/Posts%20%E6%97%A5%E8%A8%98/20240304/20240304090507.txt\nDeletionDate=2024-03-05T10:11:12\n");
        // The trash folder and its files and info folders are made with mode 0700, for the owner
        // only.
        for (const QString &folder : {home, home + QStringLiteral("/files"), home + QStringLiteral("/info")})
            QCOMPARE(modeOf(folder), 0700);

        // Restore returns the path it wrote to; files/ and info/ both end up empty, so the note
        // goes along with the file.
        QCOMPARE(trash::Restore(entry), post);
        QCOMPARE(readBytes(post), bytes);
        QCOMPARE(entriesOf(home + QStringLiteral("/files")), QStringList());
        QCOMPARE(entriesOf(home + QStringLiteral("/info")), QStringList());
    }

    // A second post of the same name, and a file left in files/ without its note, never share a
    // name with what is there.
    void moveToTrash_nameTaken_getsSuffix()
    {
        const QString home = m_dataHome + QStringLiteral("/Trash");
        const QString post = testutil::makePost(m_postDir, QStringLiteral("20240304090507"), "one");
        const trash::Entry first = trash::MoveToTrash(post, deletedAt);
        // The stray file takes the ".2" name in files/ with no note in info/, so a free name has
        // to be checked in both folders; the second post gets ".3".
        writeBytes(home + QStringLiteral("/files/20240304090507.2.txt"), "stray");
        testutil::makePost(m_postDir, QStringLiteral("20240304090507"), "two");
        const trash::Entry second = trash::MoveToTrash(post, deletedAt);

        QCOMPARE(second.file, home + QStringLiteral("/files/20240304090507.3.txt"));
        QCOMPARE(second.infoFile, home + QStringLiteral("/info/20240304090507.3.txt.trashinfo"));
        QCOMPARE(readBytes(first.file), QByteArray("one"));
        QCOMPARE(readBytes(second.file), QByteArray("two"));
        QCOMPARE(readBytes(home + QStringLiteral("/files/20240304090507.2.txt")), QByteArray("stray"));
        // Only two notes exist: the stray file gets none, and the first post's note is left as it
        // was.
        QCOMPARE(entriesOf(home + QStringLiteral("/info")),
                 QStringList({"20240304090507.3.txt.trashinfo", "20240304090507.txt.trashinfo"}));
    }

    void restore_nameTaken_nextFreeSecond_data()
    {
        QTest::addColumn<QStringList>("takenFiles"); // post IDs with a file meanwhile
        QTest::addColumn<QStringList>("takenIds");   // post IDs taken otherwise (shown cards)
        QTest::addColumn<QString>("restoredId");
        QTest::newRow("free") << QStringList() << QStringList() << "20240304090507";
        QTest::newRow("its name taken") << QStringList{"20240304090507"} << QStringList() << "20240304090508";
        QTest::newRow("two seconds taken")
            << QStringList{"20240304090507", "20240304090508"} << QStringList() << "20240304090509";
        QTest::newRow("a card holds the ID") << QStringList() << QStringList{"20240304090507"} << "20240304090508";
        // The post's own ID ends at second 59 and its name is taken, so the next free second rolls
        // over into the next minute.
        QTest::newRow("past the minute") << QStringList{"20240304090559"} << QStringList() << "20240304090600";
    }

    void restore_nameTaken_nextFreeSecond()
    {
        QFETCH(QStringList, takenFiles);
        QFETCH(QStringList, takenIds);
        QFETCH(QString, restoredId);
        // The trashed post takes the first taken ID, so its name is the one occupied after it
        // leaves; without taken files it uses the default ID.
        const QString id = takenFiles.value(0, QStringLiteral("20240304090507"));
        const QString post = testutil::makePost(m_postDir, id, "restored");
        const trash::Entry entry = trash::MoveToTrash(post, deletedAt);
        // The taker files are made only after the move, so they hold the name while the post is in
        // the trash.
        for (const QString &taken : takenFiles)
            testutil::makePost(m_postDir, taken, "taker " + taken.toLatin1());

        const QString restored =
            trash::Restore(entry, [&](const QString &postId) { return takenIds.contains(postId); });
        const QString dayFolder = m_postDir + QStringLiteral("/20240304");
        QCOMPARE(restored, dayFolder + u'/' + restoredId + QStringLiteral(".txt"));
        QCOMPARE(readBytes(restored), QByteArray("restored"));
        for (const QString &taken : takenFiles)
            QCOMPARE(readBytes(dayFolder + u'/' + taken + QStringLiteral(".txt")), "taker " + taken.toLatin1());
        // A restore under another name still removes the note.
        QVERIFY(!QFileInfo::exists(entry.infoFile));
    }

    // No free second is left in the day: the post stays in the trash with its note.
    void restore_dayFull_staysInTrash()
    {
        const QString post = testutil::makePost(m_postDir, QStringLiteral("20240304235959"), "late");
        const trash::Entry entry = trash::MoveToTrash(post, deletedAt);
        // The post sat at the day's last second and its name is now taken, so no later second is
        // left in that day.
        testutil::makePost(m_postDir, QStringLiteral("20240304235959"), "taker");
        QCOMPARE(errorOf([&] { trash::Restore(entry); }),
                 QStringLiteral("ゴミ箱のファイル \"%1\" を \"%2\" に戻せません。同じ名前のファイルがあり、その日の後の"
                                "時刻もすべて使われています")
                     .arg(entry.file, post));
        // On this failure nothing moves: the trash file, its note and the taker all stay as they
        // were.
        QCOMPARE(readBytes(entry.file), QByteArray("late"));
        QCOMPARE(readBytes(post), QByteArray("taker"));
        QVERIFY(QFileInfo::exists(entry.infoFile));
    }

    // The day folder went with its last post; the restore makes it again.
    void restore_dayFolderGone_madeAgain()
    {
        const QString post = testutil::makePost(m_postDir, QStringLiteral("20240304090507"), "back");
        const trash::Entry entry = trash::MoveToTrash(post, deletedAt);
        // Only the day folder is removed, not the post folder, and Restore makes the day folder
        // again.
        QVERIFY(QDir(m_postDir + QStringLiteral("/20240304")).removeRecursively());
        QCOMPARE(trash::Restore(entry), post);
        QCOMPARE(readBytes(post), QByteArray("back"));
    }

    // The post folder itself is gone (a drive not mounted, say): nothing is made in its place, and
    // the post stays in the trash.
    void restore_postFolderGone_staysInTrash()
    {
        const QString post = testutil::makePost(m_postDir, QStringLiteral("20240304090507"), "kept");
        const trash::Entry entry = trash::MoveToTrash(post, deletedAt);
        // This time the post folder itself is removed. Restore does not make it again; the error
        // carries the system reason, and the folder stays missing.
        QVERIFY(QDir(m_postDir).removeRecursively());
        QCOMPARE(errorOf([&] { trash::Restore(entry); }),
                 QStringLiteral("ゴミ箱のファイル \"%1\" を \"%2\" に戻せません。No such file or directory")
                     .arg(entry.file, post));
        QVERIFY(!QFileInfo::exists(m_postDir));
        QCOMPARE(readBytes(entry.file), QByteArray("kept"));
        QVERIFY(QFileInfo::exists(entry.infoFile));
    }

    // Emptied from the trash meanwhile: the message names the file.
    void restore_fileGoneFromTrash_fails()
    {
        const QString post = testutil::makePost(m_postDir, QStringLiteral("20240304090507"), "x");
        const trash::Entry entry = trash::MoveToTrash(post, deletedAt);
        // Removing the trash file acts as emptying the trash; the message names both paths, and
        // the post is not created.
        QVERIFY(QFile::remove(entry.file));
        QCOMPARE(errorOf([&] { trash::Restore(entry); }),
                 QStringLiteral("ゴミ箱のファイル \"%1\" を \"%2\" に戻せません。No such file or directory")
                     .arg(entry.file, post));
        QVERIFY(!QFileInfo::exists(post));
    }

    // Refused as the store's delete refuses it, before any trash folder is made.
    void moveToTrash_refused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        // A post without write permission gives EACCES, a missing post in an existing day folder
        // gives ENOENT, and a missing day folder gives errors::PathNotFound.
        QTest::newRow("read-only post") << "readonly" << errors::SystemDescription(EACCES);
        QTest::newRow("missing post") << "missing" << errors::SystemDescription(ENOENT);
        QTest::newRow("missing day folder") << "noday" << QString::fromUtf16(errors::PathNotFound);
    }

    void moveToTrash_refused()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        QString post = m_postDir + QStringLiteral("/20240304/20240304090507.txt");
        if (kind == u"readonly") {
            post = testutil::makePost(m_postDir, QStringLiteral("20240304090507"), "keep");
            QVERIFY(QFile::setPermissions(post, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        } else if (kind == u"missing") {
            QVERIFY(QDir().mkpath(m_postDir + QStringLiteral("/20240304")));
        }
        QCOMPARE(errorOf([&] { trash::MoveToTrash(post, deletedAt); }),
                 QStringLiteral("ファイル \"%1\" を削除できません。%2").arg(post, reason));
        // The data folder is still missing, so the refusal came before any trash folder was made.
        QVERIFY(!QFileInfo::exists(m_dataHome));
        if (kind == u"readonly")
            QCOMPARE(readBytes(post), QByteArray("keep"));
    }

    // A data folder this user cannot write in: no trash, and the post stays.
    void moveToTrash_trashCannotBeMade_keepsFile()
    {
        // Permission bits do not stop root, so this test needs a non-root user.
        NOBRISK_RERUN_AS_NOBODY_IF_ROOT();
        const QString post = testutil::makePost(m_postDir, QStringLiteral("20240304090507"), "keep");
        const QString locked = m_dir->filePath(QStringLiteral("locked"));
        QVERIFY(QDir().mkpath(locked));
        // The locked folder allows only read and search for its owner, so data/Trash cannot be
        // created inside it.
        QVERIFY(QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner));
        // The scope guard gives write permission back, so the temporary folder can be removed even
        // after a failed check.
        const auto unlock =
            qScopeGuard([&] { QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner); });
        qputenv("XDG_DATA_HOME", QFile::encodeName(locked + QStringLiteral("/data")));

        const QString reason =
            QStringLiteral("フォルダ \"%1/data/Trash\" を作成できません。Permission denied").arg(locked);
        try {
            trash::MoveToTrash(post, deletedAt);
            QFAIL("moved to a trash that cannot be made");
        } catch (const trash::NoTrashError &e) {
            // NoTrashError keeps the bare reason apart from the full message, which puts the
            // post's path in front of it.
            QCOMPARE(e.reason(), reason);
            QCOMPARE(e.message(), QStringLiteral("ファイル \"%1\" をゴミ箱に移せません。%2").arg(post, reason));
        }
        QCOMPARE(readBytes(post), QByteArray("keep"));
    }

    // A trash whose info folder cannot be written: no note, no move.
    void moveToTrash_readOnlyTrash_keepsFile()
    {
        NOBRISK_RERUN_AS_NOBODY_IF_ROOT();
        const QString post = testutil::makePost(m_postDir, QStringLiteral("20240304090507"), "keep");
        const QString info = m_dataHome + QStringLiteral("/Trash/info");
        QVERIFY(QDir().mkpath(info));
        QVERIFY(QDir().mkpath(m_dataHome + QStringLiteral("/Trash/files")));
        // info/ is made read-only while files/ stays writable, so creating the note is what fails.
        QVERIFY(QFile::setPermissions(info, QFile::ReadOwner | QFile::ExeOwner));
        const auto unlock =
            qScopeGuard([&] { QFile::setPermissions(info, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner); });
        try {
            trash::MoveToTrash(post, deletedAt);
            QFAIL("moved to a read-only trash");
        } catch (const trash::NoTrashError &e) {
            QCOMPARE(e.reason(), QStringLiteral("ファイル \"%1/20240304090507.txt.trashinfo\" を作成できません。"
                                                "Permission denied")
                                     .arg(info));
        }
        QCOMPARE(readBytes(post), QByteArray("keep"));
        // files/ stays empty: the rename is never tried once the note cannot be made.
        QCOMPARE(entriesOf(m_dataHome + QStringLiteral("/Trash/files")), QStringList());
    }

    // Only the posts of the folder, newest deletion first, with their first lines; notes of other
    // folders, of other files, and without their file are passed over.
    void listPosts_filtersAndOrders()
    {
        const QString home = m_dataHome + QStringLiteral("/Trash");
        // Makes a post with the given bytes and moves it to the trash with the given deletion
        // time.
        const auto trashPost = [&](const QString &id, const QByteArray &bytes, const QDateTime &when) {
            return trash::MoveToTrash(testutil::makePost(m_postDir, id, bytes), when);
        };
        // The deletion times are 10:10:12 for older, 10:11:12 for newest, 10:10:42 for middle and
        // 10:11:22 for gone.
        const trash::Entry older =
            trashPost(QStringLiteral("20240301080000"), "older\r\nsecond", deletedAt.addSecs(-60));
        const trash::Entry newest = trashPost(QStringLiteral("20240302080000"),
                                              "\xEF\xBB\xBF"
                                              "最新",
                                              deletedAt);
        const trash::Entry middle = trashPost(QStringLiteral("20240303080000"), "middle", deletedAt.addSecs(-30));
        const trash::Entry gone = trashPost(QStringLiteral("20240304080000"), "gone", deletedAt.addSecs(10));
        // Removing gone's trash file leaves a note with no file, which the listing passes over
        // even though it is the latest.
        QVERIFY(QFile::remove(gone.file));
        // Another post folder, a post folder's neighbour with the same start, a file that is no
        // post, and a post one folder too deep.
        for (const QString &other : {m_dir->filePath(QStringLiteral("Other/20240305/20240305080000.txt")),
                                     m_postDir + QStringLiteral("X/20240305/20240305080001.txt"),
                                     m_postDir + QStringLiteral("/20240305/notes.txt"),
                                     m_postDir + QStringLiteral("/20240305/20240305/20240305080002.txt"),
                                     m_postDir + QStringLiteral("/20240306/20240305080003.txt")}) {
            // Each of these is trashed 5 seconds after deletedAt. The last one has a post name
            // whose day differs from its folder's, and it is left out as well.
            writeBytes(other, "other");
            trash::MoveToTrash(other, deletedAt.addSecs(5));
        }
        // A note of another program, with a relative path from the data folder and lower-case
        // escapes.
        writeBytes(home + QStringLiteral("/files/relative.txt"), "relative");
        // This Path is relative; resolved from the data folder it lands in m_postDir, and its
        // lower-case escapes decode, so it is listed with DeletionDate 10:11:00.
        writeBytes(home + QStringLiteral("/info/relative.txt.trashinfo"),
                   "[Trash Info]\r\nPath=../Posts%20%e6%97%a5%e8%a8%98/20240306/20240306080000.txt\r\n"
                   "DeletionDate=2024-03-05T10:11:00\r\n");
        writeBytes(home + QStringLiteral("/files/broken.txt"), "broken");
        // A note under another group name and with no DeletionDate is passed over.
        writeBytes(home + QStringLiteral("/info/broken.txt.trashinfo"),
                   "[Other]\nPath=" + QFile::encodeName(m_postDir) + "/20240306/20240306080001.txt\n");

        QStringList listed;
        for (const trash::Entry &entry : trash::ListPosts(m_postDir))
            listed << entry.originalPath + u' ' + entry.deletionDate.toString(Qt::ISODate) + u' ' + entry.firstLine;
        // Newest first: 10:11:12, 10:11:00, 10:10:42, 10:10:12. The first line drops the byte
        // order mark and stops at the CR LF.
        QCOMPARE(listed, QStringList({
                             newest.originalPath + QStringLiteral(" 2024-03-05T10:11:12 最新"),
                             m_postDir + QStringLiteral("/20240306/20240306080000.txt 2024-03-05T10:11:00 relative"),
                             middle.originalPath + QStringLiteral(" 2024-03-05T10:10:42 middle"),
                             older.originalPath + QStringLiteral(" 2024-03-05T10:10:12 older"),
                         }));
        const trash::Entry first = trash::ListPosts(m_postDir).first();
        // Listed entries keep where the file and its note lie in the trash, so they can be handed
        // to Restore.
        QCOMPARE(first.file, newest.file);
        QCOMPARE(first.infoFile, newest.infoFile);
    }

    // A listed post comes back as one just deleted does.
    void listPosts_restoreListed()
    {
        const QString post = testutil::makePost(m_postDir, QStringLiteral("20240304090507"), "listed");
        trash::MoveToTrash(post, deletedAt);
        const QList<trash::Entry> entries = trash::ListPosts(m_postDir);
        QCOMPARE(entries.size(), 1);
        QCOMPARE(trash::Restore(entries.first()), post);
        QCOMPARE(readBytes(post), QByteArray("listed"));
        // The listing is empty after the restore, since the note went with it.
        QVERIFY(trash::ListPosts(m_postDir).isEmpty());
    }

    void listPosts_noTrash_empty()
    {
        QVERIFY(trash::ListPosts(m_postDir).isEmpty());
        // Listing with no trash gives nothing and creates no folder.
        QVERIFY(!QFileInfo::exists(m_dataHome));
    }

private:
    // Replaced in init, so each test starts in a new, empty folder.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_dataHome;
    QString m_postDir;
};

QTEST_GUILESS_MAIN(TestTrash)
#include "tst_trash.moc"
