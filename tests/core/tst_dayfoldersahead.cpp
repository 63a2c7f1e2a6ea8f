// The listing of day folders made ahead on a thread: the same as a listing made at once, and
// whether the post folder's entries changed since it began.
#include "dayfoldersahead.h"
#include "store.h"
#include "testutil.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace testutil;

// Checks a DayFoldersAhead listing against a direct listing, and whether changedSince notices
// changes to the post folder's own entries.
class tst_DayFoldersAhead : public QObject
{
    Q_OBJECT

private slots:
    // This runs before each test, so every test gets a fresh folder.
    void init();
    void listing_asListedAtOnce();
    void changedSince_data();
    void changedSince();
    void missingPostDir_emptyAndChanged();
    void unlistable_throwsAsListedAtOnce();

private:
    QString postDir() const { return m_dir->filePath(QStringLiteral("Posts")); }
    // Replacing the pointer in init deletes the previous test's folder.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void tst_DayFoldersAhead::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // The newer day is made first, so the sorted listing cannot come from creation order.
    makePost(postDir(), QStringLiteral("20240302090000"), "b");
    makePost(postDir(), QStringLiteral("20240301090000"), "a");
    makeFolders(postDir(), {QStringLiteral("backup")});
    writeBytes(postDir() + QStringLiteral("/notes.txt"), "not a day");
}

// The listing is sorted and keeps the folder "backup" but leaves out the file notes.txt.
void tst_DayFoldersAhead::listing_asListedAtOnce()
{
    DayFoldersAhead ahead(postDir());
    QCOMPARE(ahead.postDir(), postDir());
    QCOMPARE(ahead.listing(), store::ListDayFoldersIfAny(postDir()));
    QCOMPARE(ahead.listing(),
             QStringList({postDir() + QStringLiteral("/20240301"), postDir() + QStringLiteral("/20240302"),
                          postDir() + QStringLiteral("/backup")}));
    QVERIFY(!ahead.changedSince());
}

// Only the post folder's own entries count: a post written into a day folder is the live
// folder's business once the day is loaded.
void tst_DayFoldersAhead::changedSince_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("changed");
    QTest::newRow("nothing") << QString() << false;
    QTest::newRow("day folder made") << QStringLiteral("mkdir") << true;
    QTest::newRow("day folder removed") << QStringLiteral("rmdir") << true;
    QTest::newRow("day folder renamed") << QStringLiteral("rename") << true;
    QTest::newRow("post written into a day") << QStringLiteral("post") << false;
}

void tst_DayFoldersAhead::changedSince()
{
    QFETCH(QString, change);
    QFETCH(bool, changed);
    // The extra day folder makes four entries: three days plus "backup".
    QVERIFY(QDir(postDir()).mkdir(QStringLiteral("20240303")));
    DayFoldersAhead ahead(postDir());
    QCOMPARE(ahead.listing().size(), 4);

    QDir dir(postDir());
    if (change == QStringLiteral("mkdir"))
        QVERIFY(dir.mkdir(QStringLiteral("20240304")));
    else if (change == QStringLiteral("rmdir"))
        QVERIFY(dir.rmdir(QStringLiteral("20240303")));
    else if (change == QStringLiteral("rename"))
        QVERIFY(dir.rename(QStringLiteral("20240303"), QStringLiteral("20240305")));
    else if (change == QStringLiteral("post"))
        makePost(postDir(), QStringLiteral("20240302100000"), "c");
    // This is asked after the change, about the time since the object was built.
    QCOMPARE(ahead.changedSince(), changed);
}

void tst_DayFoldersAhead::missingPostDir_emptyAndChanged()
{
    // The post folder does not exist.
    DayFoldersAhead ahead(m_dir->filePath(QStringLiteral("none")));
    QCOMPARE(ahead.listing(), QStringList());
    // Nothing could be watched, so nothing says it stayed the same.
    QVERIFY(ahead.changedSince());
}

void tst_DayFoldersAhead::unlistable_throwsAsListedAtOnce()
{
    const QString file = postDir() + QStringLiteral("/notes.txt");
    // errorOf yields "(no error)" when nothing throws, so the next line proves the direct listing
    // fails on a file.
    const QString expected = errorOf([&] { store::ListDayFoldersIfAny(file); });
    QVERIFY(expected != QStringLiteral("(no error)"));
    DayFoldersAhead ahead(file);
    // The listing made ahead throws with the same message as the direct call.
    QCOMPARE(errorOf([&] { ahead.listing(); }), expected);
    // A listing that failed counts as changed.
    QVERIFY(ahead.changedSince());
}

QTEST_GUILESS_MAIN(tst_DayFoldersAhead)
#include "tst_dayfoldersahead.moc"
