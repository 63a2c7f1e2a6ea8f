// Where Settings.ini and the default post folder go: beside a writable executable's folder, else
// in the XDG folders of the user.
#include "apppaths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

// QtTest runs choosePlaces once for each row that choosePlaces_data adds, and runs the other slots
// once each.
class tst_AppPaths : public QObject
{
    Q_OBJECT

private slots:
    void choosePlaces_data();
    void choosePlaces();
    void canCreateFilesIn_asksWithoutLeavingFiles();
    void canCreateFilesIn_readOnlyFolder_isFalse();
};

void tst_AppPaths::choosePlaces_data()
{
    QTest::addColumn<bool>("writable");
    QTest::addColumn<QString>("configHome");
    QTest::addColumn<QString>("dataHome");
    QTest::addColumn<QString>("settingsFile");
    QTest::addColumn<QString>("postDir");

    // A writable executable folder wins over any XDG value: both writable rows expect these two
    // paths whatever configHome and dataHome hold.
    const QString besideIni = QStringLiteral("/opt/nobrisk/bin/Settings.ini");
    const QString besidePosts = QStringLiteral("/opt/nobrisk/bin/Posts");
    QTest::newRow("writable, XDG unset") << true << ""
                                         << "" << besideIni << besidePosts;
    QTest::newRow("writable, XDG set") << true << "/x/config"
                                       << "/x/data" << besideIni << besidePosts;
    // Unset XDG values fall back to the home folder passed to ChoosePlaces, here /home/u, under
    // .config and .local/share.
    QTest::newRow("not writable, XDG unset") << false << ""
                                             << ""
                                             << "/home/u/.config/nobrisk/Settings.ini"
                                             << "/home/u/.local/share/nobrisk/Posts";
    QTest::newRow("not writable, XDG set") << false << "/x/config"
                                           << "/x/data"
                                           << "/x/config/nobrisk/Settings.ini"
                                           << "/x/data/nobrisk/Posts";
    // The two XDG values are judged one by one, so one set and one unset give the set folder for
    // one file and the home fallback for the other.
    QTest::newRow("not writable, only config set") << false << "/x/config"
                                                   << ""
                                                   << "/x/config/nobrisk/Settings.ini"
                                                   << "/home/u/.local/share/nobrisk/Posts";
    QTest::newRow("not writable, only data set") << false << ""
                                                 << "/x/data"
                                                 << "/home/u/.config/nobrisk/Settings.ini"
                                                 << "/x/data/nobrisk/Posts";
    // Trailing separators, doubled ones included, must not show up in the joined paths.
    QTest::newRow("not writable, trailing separators") << false << "/x/config/"
                                                       << "/x/data//"
                                                       << "/x/config/nobrisk/Settings.ini"
                                                       << "/x/data/nobrisk/Posts";
    // Relative values count as unset: "config" and "./data" both fall back to the home folders.
    QTest::newRow("not writable, relative values ignored") << false << "config"
                                                           << "./data"
                                                           << "/home/u/.config/nobrisk/Settings.ini"
                                                           << "/home/u/.local/share/nobrisk/Posts";
}

void tst_AppPaths::choosePlaces()
{
    QFETCH(bool, writable);
    QFETCH(QString, configHome);
    QFETCH(QString, dataHome);
    // The executable folder, its writability, both XDG values and the home folder are all passed
    // in, so the choice is tested without reading the real environment.
    const apppaths::Places places = apppaths::ChoosePlaces(QStringLiteral("/opt/nobrisk/bin"), writable, configHome,
                                                           dataHome, QStringLiteral("/home/u"));
    QTEST(apppaths::SettingsFileIn(places.settingsDir), "settingsFile");
    QTEST(apppaths::PostDirIn(places.dataDir), "postDir");
}

void tst_AppPaths::canCreateFilesIn_asksWithoutLeavingFiles()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // A folder that does not exist gives false; the probe does not create it.
    QVERIFY(apppaths::CanCreateFilesIn(dir.path()));
    QVERIFY(!apppaths::CanCreateFilesIn(dir.path() + QStringLiteral("/missing")));
    // Neither call may leave anything behind, hidden files included.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
}

void tst_AppPaths::canCreateFilesIn_readOnlyFolder_isFalse()
{
    // Root may write into any folder, so only another user sees the mode.
    if (::geteuid() == 0)
        QSKIP("root may create files in a read-only folder");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The owner keeps read and search but loses write.
    QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner));
    QVERIFY(!apppaths::CanCreateFilesIn(dir.path()));
    // Write permission is given back before QTemporaryDir cleans the folder up at the end of the
    // test.
    QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
}

// QTEST_GUILESS_MAIN starts a QCoreApplication, so the tests need no display.
QTEST_GUILESS_MAIN(tst_AppPaths)
#include "tst_apppaths.moc"
