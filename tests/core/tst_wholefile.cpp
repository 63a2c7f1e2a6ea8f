// The whole-file reader and writer: files that are no regular files are refused without
// blocking, writes go through symlinks to their targets, and new files get the umask's mode.
#include "errors.h"
#include "testutil.h"
#include "wholefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using testutil::entriesOf;
using testutil::errorOf;
using testutil::readBytes;
using testutil::writeBytes;

// Each test gets a fresh temporary folder from init, so names such as new.txt or pipe can be
// reused by every data row without clashing.
class TestWholeFile : public QObject
{
    Q_OBJECT

private slots:
    // Qt runs this before every test function and every data row, so assigning a new folder
    // destroys the previous QTemporaryDir, which removes its folder and contents.
    void init();

    void readSpecialFile_refusedWithoutBlocking_data();
    void readSpecialFile_refusedWithoutBlocking();
    void readFolder_failsWithIsADirectory();
    void createNewFile_folderMissing_failsWithCreateMessage();
    void writeThroughSymlink_replacesTargetKeepsLink_data();
    void writeThroughSymlink_replacesTargetKeepsLink();
    void writeThroughLinkLoop_fails();
    void newFile_getsModeOfUmask_data();
    void newFile_getsModeOfUmask();
    void existingFile_keepsItsMode();
    void createNewFile_neverReplaces_data();
    void createNewFile_neverReplaces();

private:
    // Held by pointer so init can swap in a new folder; the last one is removed when the test
    // object is destroyed.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Joins a name, which may hold subfolders such as app/Settings.ini, onto the current temporary
    // folder; valid only after init has run.
    QString path(const QString &name) const { return m_dir->filePath(name); }
};

void TestWholeFile::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

// Each row names how the special file is made and the reason text that the open error must carry.
void TestWholeFile::readSpecialFile_refusedWithoutBlocking_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    // NotAFile is UTF-16 data, so it is turned into a QString once and shared by the three rows
    // that the reader itself refuses.
    const QString notAFile = QString::fromUtf16(errors::NotAFile);
    QTest::newRow("named pipe") << "fifo" << notAFile;
    QTest::newRow("link to a named pipe") << "link" << notAFile;
    QTest::newRow("device") << "device" << notAFile;
    // The system refuses to open a socket at all.
    QTest::newRow("socket") << "socket" << errors::SystemDescription(ENXIO);
}

// Builds the row's kind of file under one name and expects ReadWholeFile to throw; an ordinary
// blocking open of a FIFO would wait for a writer and hang the test.
void TestWholeFile::readSpecialFile_refusedWithoutBlocking()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    QString file = path(QStringLiteral("20240105120000.txt"));
    if (kind == u"fifo" || kind == u"link") {
        const QString fifo = path(QStringLiteral("pipe"));
        // mkfifo returns 0 on success; 0644 is the requested mode before the umask is applied.
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
        // In the link row the FIFO keeps the name pipe and the tested name becomes a symlink to
        // it, so the reader has to look through the link to see the pipe.
        if (kind == u"fifo")
            file = fifo;
        else
            QVERIFY(QFile::link(fifo, file));
    }
    if (kind == u"socket")
        QVERIFY(testutil::makeSocketFile(file));
    // /dev/null is a character device on every POSIX system, so no device node has to be made,
    // which would need privileges.
    if (kind == u"device")
        file = QStringLiteral("/dev/null");

    // The expected message is built from the tested name, so in the link row it names the link and
    // not the pipe behind it.
    QCOMPARE(errorOf([&] { ReadWholeFile(file, 1024); }), errors::OpenMessage(file, reason));
}

// The temporary folder itself is the folder read, so no setup is needed; the failure must come as
// an open message carrying EISDIR and the folder's path.
void TestWholeFile::readFolder_failsWithIsADirectory()
{
    QCOMPARE(errorOf([&] { ReadWholeFile(m_dir->path(), 1024); }), errors::OpenMessage(m_dir->path(), EISDIR));
}

// In every row the link is app/Settings.ini, so relative texts resolve from app and ../elsewhere
// leads to the sibling folder elsewhere.
void TestWholeFile::writeThroughSymlink_replacesTargetKeepsLink_data()
{
    QTest::addColumn<QString>("linkText"); // what the link holds; "@" stands for the temporary folder
    QTest::addColumn<QString>("target");   // the file that must get the bytes, below the temporary folder
    QTest::addColumn<bool>("targetExists");
    QTest::newRow("absolute link") << "@/elsewhere/real.ini"
                                   << "elsewhere/real.ini" << true;
    QTest::newRow("relative link") << "../elsewhere/real.ini"
                                   << "elsewhere/real.ini" << true;
    // second is the link made beside Settings.ini in the test, so this row follows two links
    // before reaching real.ini.
    QTest::newRow("link to a link") << "second"
                                    << "elsewhere/real.ini" << true;
    // With no target written first, the write must create new.ini at the end of the link rather
    // than replacing the link with a regular file.
    QTest::newRow("link to a missing file creates it") << "../elsewhere/new.ini"
                                                       << "elsewhere/new.ini" << false;
}

void TestWholeFile::writeThroughSymlink_replacesTargetKeepsLink()
{
    QFETCH(QString, linkText);
    QFETCH(QString, target);
    QFETCH(bool, targetExists);
    QVERIFY(QDir().mkpath(path(QStringLiteral("app"))));
    QVERIFY(QDir().mkpath(path(QStringLiteral("elsewhere"))));
    // The old text is longer than the new one, so a write that only overwrote the start without
    // truncating would leave a tail and fail the byte check.
    if (targetExists)
        writeBytes(path(target), "old text, longer than the new one");
    const QString link = path(QStringLiteral("app/Settings.ini"));
    // A second link beside the first, for the chain.
    QCOMPARE(::symlink("../elsewhere/real.ini", QFile::encodeName(path(QStringLiteral("app/second"))).constData()), 0);
    // @ is replaced by the temporary folder's path here, so the absolute row points at a real
    // place; linkBytes is kept to prove the link text is unchanged afterwards.
    const QByteArray linkBytes = QFile::encodeName(QString(linkText).replace(u'@', m_dir->path()));
    QCOMPARE(::symlink(linkBytes.constData(), QFile::encodeName(link).constData()), 0);

    WriteFileAtomically(link, "new");

    // readlink returns the byte count and adds no terminating zero, so the buffer is cut to that
    // length before comparing; 4096 bytes exceeds every link text used here.
    QByteArray linkAfter(4096, '\0');
    linkAfter.truncate(::readlink(QFile::encodeName(link).constData(), linkAfter.data(), size_t(linkAfter.size())));
    QCOMPARE(linkAfter, linkBytes);
    QCOMPARE(readBytes(path(target)), QByteArray("new"));
    // Only the two links remain in app: no temporary file beside the link, and the link was not
    // replaced by a regular file.
    QCOMPARE(entriesOf(path(QStringLiteral("app"))),
             (QStringList{QStringLiteral("Settings.ini"), QStringLiteral("second")}));
    // elsewhere holds just the target, so nothing temporary from the write is left beside it.
    QCOMPARE(entriesOf(path(QStringLiteral("elsewhere"))), QStringList{QFileInfo(target).fileName()});
}

// a.txt and b.txt point at each other, so resolving either never ends and the system reports
// ELOOP; the write must fail with that code and leave both links as they were.
void TestWholeFile::writeThroughLinkLoop_fails()
{
    const QString a = path(QStringLiteral("a.txt"));
    const QString b = path(QStringLiteral("b.txt"));
    QVERIFY(QFile::link(b, a));
    QVERIFY(QFile::link(a, b));
    QCOMPARE(errorOf([&] { WriteFileAtomically(a, "x"); }), errors::CreateMessage(a, ELOOP));
    QVERIFY(QFileInfo(a).isSymLink());
    QVERIFY(QFileInfo(b).isSymLink());
}

// The expected mode is 0666 with the umask's bits cleared: 0666 & ~022 is 0644, 0666 & ~077 is
// 0600, and a zero mask leaves 0666.
void TestWholeFile::newFile_getsModeOfUmask_data()
{
    QTest::addColumn<int>("mask");
    QTest::addColumn<int>("mode");
    QTest::newRow("022") << 022 << 0644;
    QTest::newRow("077") << 077 << 0600;
    QTest::newRow("002") << 002 << 0664;
    QTest::newRow("none") << 0 << 0666;
}

void TestWholeFile::newFile_getsModeOfUmask()
{
    QFETCH(int, mask);
    QFETCH(int, mode);
    // umask returns the previous mask, which is put back right after the write so later tests see
    // the process's usual mask.
    const mode_t before = ::umask(mode_t(mask));
    const QString file = path(QStringLiteral("new.txt"));
    WriteFileAtomically(file, "x");
    // Restoring yields the mask that was active during the write, so comparing it with mask shows
    // WriteFileAtomically left the process umask unchanged.
    const mode_t after = ::umask(before);

    QCOMPARE(int(after), mask);
    struct stat st;
    QCOMPARE(::stat(QFile::encodeName(file).constData(), &st), 0);
    // 07777 keeps the permission, setuid, setgid and sticky bits and drops the file-type bits.
    QCOMPARE(int(st.st_mode & 07777), mode);
}

// 0604 is a mode no umask row produces, so finding it afterwards shows the write kept the existing
// mode instead of applying the umask.
void TestWholeFile::existingFile_keepsItsMode()
{
    const QString file = path(QStringLiteral("old.txt"));
    writeBytes(file, "old");
    QCOMPARE(::chmod(QFile::encodeName(file).constData(), 0604), 0);
    WriteFileAtomically(file, "new");
    struct stat st;
    QCOMPARE(::stat(QFile::encodeName(file).constData(), &st), 0);
    QCOMPARE(int(st.st_mode & 07777), 0604);
    QCOMPARE(readBytes(file), QByteArray("new"));
}

// The folder missing does not exist, so creation fails with ENOENT, and the empty listing shows
// CreateNewFile makes no parent folders.
void TestWholeFile::createNewFile_folderMissing_failsWithCreateMessage()
{
    const QString file = path(QStringLiteral("missing/a.txt"));
    QCOMPARE(errorOf([&] { CreateNewFile(file, "x"); }), errors::CreateMessage(file, ENOENT));
    QCOMPARE(entriesOf(m_dir->path()), QStringList());
}

// An empty taken means the name is free; only that row expects the file to be created.
void TestWholeFile::createNewFile_neverReplaces_data()
{
    QTest::addColumn<QString>("taken"); // what has the name already
    QTest::addColumn<bool>("created");
    QTest::newRow("free") << "" << true;
    QTest::newRow("a file") << "file" << false;
    QTest::newRow("a read-only file") << "read-only" << false;
    // A dangling link counts as taken although nothing exists at its target, so CreateNewFile must
    // not follow it and create the file at nowhere.
    QTest::newRow("a link that leads nowhere") << "dangling" << false;
    QTest::newRow("a folder") << "folder" << false;
}

// The name is the file's alone: nothing under it changes, and no temporary file stays behind.
void TestWholeFile::createNewFile_neverReplaces()
{
    QFETCH(QString, taken);
    QFETCH(bool, created);
    const QString file = path(QStringLiteral("20240304090507.txt"));
    if (taken == u"file" || taken == u"read-only")
        writeBytes(file, "first");
    if (taken == u"read-only")
        QVERIFY(QFile::setPermissions(file, QFile::ReadOwner));
    if (taken == u"dangling")
        QVERIFY(QFile::link(path(QStringLiteral("nowhere")), file));
    if (taken == u"folder")
        QVERIFY(QDir().mkpath(file));

    // CreateNewFile returns true only when it made the file; for every taken row it must return
    // false, since a throw would fail the test here.
    QCOMPARE(CreateNewFile(file, "second"), created);

    // The folder holds only the one name afterwards: no temporary file, and for the dangling row
    // no file made at nowhere.
    QCOMPARE(entriesOf(m_dir->path()), QStringList{QStringLiteral("20240304090507.txt")});
    if (taken == u"dangling")
        QCOMPARE(QFileInfo(file).symLinkTarget(), path(QStringLiteral("nowhere")));
    else if (taken == u"folder")
        QVERIFY(QFileInfo(file).isDir());
    else
        QCOMPARE(readBytes(file), created ? QByteArray("second") : QByteArray("first"));
}

// Only a QCoreApplication is needed, since nothing here shows a window.
QTEST_GUILESS_MAIN(TestWholeFile)
#include "tst_wholefile.moc"
