// A process that writes posts and Settings.ini is killed with SIGKILL at random moments:
// afterwards every file holds one whole version, old or new, and the store reads every post.
#include "crashtexts.h"
#include "testutil.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

// One test that repeatedly starts and kills a writer process, then checks every post and
// Settings.ini byte for byte against some whole version.
class tst_CrashSafety : public QObject
{
    Q_OBJECT

private slots:
    // Posts are written and read as UTF-8, which the expected bytes built with toUtf8 rely on.
    void initTestCase() { store::SetAnsiCodePage("UTF-8"); }
    void killedWriter_leavesWholeFiles();
};

namespace {

const QByteArray Bom = QByteArrayLiteral("\xEF\xBB\xBF");

// The bytes Settings.ini has after a close of one version and a draft update of another.
QByteArray settingsBytes(const QString &scratchDir, qint64 closeVersion, qint64 draftVersion)
{
    // The reference bytes come from the same two write calls into a scratch folder, so the check
    // is byte for byte.
    const QString path = scratchDir + QStringLiteral("/Settings.ini");
    // The old scratch file is removed so that nothing from an earlier call carries over.
    QFile::remove(path);
    settings::WriteSettings(path, crashtexts::settingsOf(closeVersion));
    settings::WriteDraft(path, crashtexts::draftLines(draftVersion));
    return testutil::readBytes(path);
}

} // namespace

void tst_CrashSafety::killedWriter_leavesWholeFiles()
{
    QTemporaryDir dir;
    QTemporaryDir scratch;
    QVERIFY(dir.isValid() && scratch.isValid());
    const QString postDir = dir.filePath(QStringLiteral("Posts"));
    const QString iniPath = dir.filePath(QStringLiteral("Settings.ini"));
    // Every post and the settings start at version 0 before any writer runs.
    for (int post = 0; post < crashtexts::PostCount; ++post) {
        const QString id = crashtexts::postIdOf(post);
        store::EnsureDayFolder(postDir, id);
        store::WritePost(store::PostFileOf(postDir, id), crashtexts::postLines(post, 0));
    }
    settings::WriteSettings(iniPath, crashtexts::settingsOf(0));

    qint64 nextVersion = 1;
    // Each of the eight runs starts a million versions above the last, so each run begins its
    // versions at a fresh number.
    for (int kill = 0; kill < 8; ++kill) {
        QProcess writer;
        writer.start(QStringLiteral(NOBRISK_CRASHWRITER), {dir.path(), QString::number(nextVersion)});
        // The writer is killed only after it has printed something, then after a random 20 to 399
        // ms.
        QVERIFY2(writer.waitForReadyRead(30000), qPrintable(writer.errorString()));
        QThread::msleep(QRandomGenerator::global()->bounded(20, 400));
        writer.kill();
        QVERIFY(writer.waitForFinished(30000));
        // CrashExit confirms the writer was killed rather than having finished on its own.
        QCOMPARE(writer.exitStatus(), QProcess::CrashExit);
        nextVersion += 1000000;
    }

    qint64 newest = 0;
    const QString day = postDir + QStringLiteral("/20240304");
    // Only the one day folder remains in the post folder.
    QCOMPARE(store::ListDayFolders(postDir), QStringList{day});
    QStringList expectedFiles;
    for (int post = 0; post < crashtexts::PostCount; ++post)
        expectedFiles.append(store::PostFileOf(postDir, crashtexts::postIdOf(post)));
    // The listing must be exactly the seeded posts: none lost and none extra.
    QCOMPARE(store::ListPostFiles(day), expectedFiles);
    for (int post = 0; post < crashtexts::PostCount; ++post) {
        const QString file = expectedFiles.at(post);
        // A negative version fails the check. Otherwise the file must equal the full bytes of that
        // version.
        const qint64 version = crashtexts::versionOf(store::ReadPostLines(file));
        QVERIFY2(version >= 0, qPrintable(file));
        QCOMPARE(testutil::readBytes(file),
                 Bom + crashtexts::postLines(post, version).join(QStringLiteral("\r\n")).toUtf8());
        newest = std::max(newest, version);
    }

    const settings::Settings read = settings::ReadSettings(iniPath, QString());
    const qint64 draftVersion = crashtexts::versionOf(read.Text);
    QVERIFY(draftVersion >= 0);
    // Settings.ini must equal one close at the Left value read back followed by one draft write at
    // the draft's version.
    QCOMPARE(testutil::readBytes(iniPath), settingsBytes(scratch.path(), read.Left, draftVersion));
    // The writer got past its first versions, so the kills met it at work.
    QVERIFY(std::max<qint64>(newest, draftVersion) > 0);
}

QTEST_GUILESS_MAIN(tst_CrashSafety)
#include "tst_crashsafety.moc"
