// The places of Settings.ini and the default post folder that the desktop platform gives the
// windows, and the fallback to the executable's folder for platforms that set only exeDir.
#include "apppaths.h"
#include "platform.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

class tst_Platform : public QObject
{
    Q_OBJECT

private slots:
    void files_data();
    void files();
    void desktop_writableExeDir_keepsFilesBesideExecutable();
};

// Empty settingsDir and dataDir stand for a platform that knows only exeDir; both files then sit
// beside the executable.
void tst_Platform::files_data()
{
    QTest::addColumn<QString>("settingsDir");
    QTest::addColumn<QString>("dataDir");
    QTest::addColumn<QString>("settingsFile");
    QTest::addColumn<QString>("postDir");

    QTest::newRow("only exeDir set") << ""
                                     << ""
                                     << "/app/Settings.ini"
                                     << "/app/Posts";
    QTest::newRow("XDG folders") << "/home/u/.config/nobrisk"
                                 << "/home/u/.local/share/nobrisk"
                                 << "/home/u/.config/nobrisk/Settings.ini"
                                 << "/home/u/.local/share/nobrisk/Posts";
}

void tst_Platform::files()
{
    Platform platform;
    platform.exeDir = QStringLiteral("/app");
    QFETCH(QString, settingsDir);
    QFETCH(QString, dataDir);
    platform.settingsDir = settingsDir;
    platform.dataDir = dataDir;
    // QTEST compares with the data column of that name, so the expected paths need no QFETCH.
    QTEST(platform.settingsFile(), "settingsFile");
    QTEST(platform.defaultPostDir(), "postDir");
}

void tst_Platform::desktop_writableExeDir_keepsFilesBesideExecutable()
{
    const QString exeDir = QCoreApplication::applicationDirPath();
    // desktop() is only expected to choose the executable's folder when files can be created
    // there, so a read-only build folder skips the test.
    if (!apppaths::CanCreateFilesIn(exeDir))
        QSKIP("the test's own folder is read-only");
    QTemporaryDir xdg;
    QVERIFY(xdg.isValid());
    // The XDG variables point into a temporary folder so the last check can see whether desktop()
    // created anything there.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(xdg.path() + QStringLiteral("/config")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(xdg.path() + QStringLiteral("/data")));

    const Platform platform = Platform::desktop();
    QCOMPARE(platform.settingsFile(), exeDir + QStringLiteral("/Settings.ini"));
    QCOMPARE(platform.defaultPostDir(), exeDir + QStringLiteral("/Posts"));
    // An empty temporary folder shows desktop() made neither a config nor a data folder while
    // choosing the executable's folder.
    QCOMPARE(QDir(xdg.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

QTEST_MAIN(tst_Platform)
#include "tst_platform.moc"
