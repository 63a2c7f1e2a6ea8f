// Which names are sync engines' conflict copies or temporaries, and what a change of a day folder
// is made of.
#include "conflictcopy.h"
#include "daywindow.h"
#include "postwatch.h"
#include "store.h"
#include "testutil.h"

#include <QTemporaryDir>
#include <QTest>

using namespace testutil;

// A Qt Test class whose slots the test runner calls in turn; each slot ending in _data fills a
// table of named rows, and its partner slot runs once per row, so every row reports as a case of
// its own.
class tst_PostWatch : public QObject
{
    Q_OBJECT

private slots:
    void originalName_data();
    void originalName();
    void ignoredName_data();
    void ignoredName();
    void diff();
    void restamp_data();
    void restamp();
    void engineCopy_isLeftOutAndReported();
};

// Each row pairs a file name with the post name it is a copy of. An empty original means the name
// is not a conflict copy. The copy keeps the case of its own extension, so a .TXT copy gives back
// a .TXT name.
void tst_PostWatch::originalName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("original");

    // The ".sync-conflict-" form puts an eight-digit date, a six-digit time and a code between the
    // stem and the extension; removing that part gives the original, and a name with no extension
    // works the same way.
    QTest::newRow("syncthing") << "20240304090507.sync-conflict-20240305-101112-ABCDEF7.txt"
                               << "20240304090507.txt";
    QTest::newRow("syncthing, upper-case extension") << "20240304090507.sync-conflict-20240305-101112-Z2Z2Z2Z.TXT"
                                                     << "20240304090507.TXT";
    QTest::newRow("syncthing, no extension") << "notes.sync-conflict-20240305-101112-ABCDEF7"
                                             << "notes";
    // The "(conflicted copy …)" form may hold a word before the date, needs both a date and a time
    // (the "no time" row gives empty), and may end with a counter such as "(1)" inside the
    // parentheses.
    QTest::newRow("nextcloud") << "20240304090507 (conflicted copy 2024-03-05 101112).txt"
                               << "20240304090507.txt";
    QTest::newRow("nextcloud with user") << "20240304090507 (conflicted copy taro 2024-03-05 101112).txt"
                                         << "20240304090507.txt";
    QTest::newRow("nextcloud, numbered") << "20240304090507 (conflicted copy 2024-03-05 101112 (1)).txt"
                                         << "20240304090507.txt";
    // The "'s conflicted copy" form has a date only. Both the straight apostrophe and U+2019, the
    // right single quotation mark, are accepted.
    QTest::newRow("dropbox") << "20240304090507 (Taro's conflicted copy 2024-03-05).txt"
                             << "20240304090507.txt";
    QTest::newRow("dropbox, curly apostrophe")
        << u"20240304090507 (Taro\u2019s conflicted copy 2024-03-05).txt"_qs << "20240304090507.txt";
    QTest::newRow("dropbox, numbered") << "20240304090507 (Taro's conflicted copy 2024-03-05 (1)).txt"
                                       << "20240304090507.txt";
    // The remaining rows are not copies: a plain post, a "(2)" numbered copy, near misses of two
    // of the patterns (a seven-digit date, no time), and a name that holds only the word.
    QTest::newRow("a post") << "20240304090507.txt"
                            << "";
    QTest::newRow("numbered copy") << "20240304090507 (2).txt"
                                   << "";
    QTest::newRow("syncthing, short date") << "20240304090507.sync-conflict-2024035-101112-ABCDEF7.txt"
                                           << "";
    QTest::newRow("nextcloud, no time") << "20240304090507 (conflicted copy 2024-03-05).txt"
                                        << "";
    QTest::newRow("the word only") << "conflict.txt"
                                   << "";
}

// QFETCH binds the current row's columns to locals of the same name and type; the comparison also
// fails when OriginalName gives a name for a row that expects empty.
void tst_PostWatch::originalName()
{
    QFETCH(QString, name);
    QFETCH(QString, original);
    QCOMPARE(conflictcopy::OriginalName(name), original);
}

// Names to leave out while watching: a name ending in .tmp in either case, the hidden engine
// prefix with or without .tmp, a leading "~" and the ".~lock." prefix ending in "#". The "inside"
// rows show that the marks count only at the start or the end of a name. A conflict copy is not
// ignored; OriginalName handles it instead.
void tst_PostWatch::ignoredName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("ignored");

    QTest::newRow("our writer's temporary") << "20240304090507.txt.k3j9d2.tmp" << true;
    QTest::newRow("upper-case tmp") << "X.TMP" << true;
    QTest::newRow("syncthing temporary") << ".syncthing.20240304090507.txt.tmp" << true;
    QTest::newRow("syncthing temporary without tmp") << ".syncthing.20240304090507.txt" << true;
    QTest::newRow("tilde") << "~20240304090507.txt" << true;
    QTest::newRow("office lock") << ".~lock.20240304090507.txt#" << true;
    QTest::newRow("a post") << "20240304090507.txt" << false;
    QTest::newRow("tmp inside") << "20240304090507.tmp.txt" << false;
    QTest::newRow("tilde inside") << "2024~0304090507.txt" << false;
    QTest::newRow("a conflict copy") << "20240304090507.sync-conflict-20240305-101112-ABCDEF7.txt" << false;
}

void tst_PostWatch::ignoredName()
{
    QFETCH(QString, name);
    QFETCH(bool, ignored);
    QCOMPARE(postwatch::IsIgnoredName(name), ignored);
}

// Stamps map a file name to a stamp that is compared whole. b.txt changes its first member and
// c.txt its second, and both count as changed.
void tst_PostWatch::diff()
{
    // x.txt.1.tmp ends in .tmp, so its removal must not show up in removed.
    const postwatch::Stamps before{
        {"a.txt", {5, 100}}, {"b.txt", {5, 100}}, {"c.txt", {5, 100}}, {"d.txt", {5, 100}}, {"x.txt.1.tmp", {1, 1}}};
    // In after, d.txt has gone, and e.txt and 0.txt are new. The engine temporary must not show up
    // in added.
    const postwatch::Stamps after{{"a.txt", {5, 100}}, {"b.txt", {6, 100}}, {"c.txt", {5, 101}},
                                  {"e.txt", {1, 1}},   {"0.txt", {1, 1}},   {".syncthing.f.txt.tmp", {1, 1}}};
    const postwatch::Changes changes = postwatch::Diff(before, after);
    // The lists come out sorted by name, with "0.txt" ahead of "e.txt" even though after lists
    // e.txt first.
    QCOMPARE(changes.added, QStringList({"0.txt", "e.txt"}));
    QCOMPARE(changes.changed, QStringList({"b.txt", "c.txt"}));
    QCOMPARE(changes.removed, QStringList({"d.txt"}));
    // Two equal maps give no change at all.
    QVERIFY(postwatch::Diff(after, after).isEmpty());
}

// Restamp keeps the old stamp of a listed file unless it is touched or all is set. A listed file
// that has no old stamp (c.txt) gets a real stamp in every row. A name that is in before but is no
// longer listed (gone.txt) is dropped, even when it is touched.
void tst_PostWatch::restamp_data()
{
    QTest::addColumn<QStringList>("touched");
    QTest::addColumn<bool>("all");
    QTest::addColumn<QStringList>("restamped");

    QTest::newRow("nothing touched") << QStringList() << false << QStringList{"c.txt"};
    QTest::newRow("one touched") << QStringList{"a.txt"} << false << QStringList{"a.txt", "c.txt"};
    QTest::newRow("a gone file touched") << QStringList{"gone.txt"} << false << QStringList{"c.txt"};
    QTest::newRow("all") << QStringList() << true << QStringList{"a.txt", "b.txt", "c.txt"};
}

// The stamps before are made up, so that a file that keeps its stamp shows it was not looked at.
void tst_PostWatch::restamp()
{
    QFETCH(QStringList, touched);
    QFETCH(bool, all);
    QFETCH(QStringList, restamped);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The three files have different sizes, so a stamp taken from the wrong file would not compare
    // equal.
    writeBytes(dir.filePath(QStringLiteral("a.txt")), "12345");
    writeBytes(dir.filePath(QStringLiteral("b.txt")), "123");
    writeBytes(dir.filePath(QStringLiteral("c.txt")), "1");
    // No written file has size 99, so a stamp that stayed made-up can never equal a real stamp.
    const postwatch::Stamp madeUp{99, 42};
    const postwatch::Stamps before{{"a.txt", madeUp}, {"b.txt", madeUp}, {"gone.txt", madeUp}};
    // Only the three written files are listed; gone.txt exists only in before.
    const QStringList listed = store::ListPostFiles(dir.path());

    const postwatch::Stamps after =
        postwatch::Restamp(before, listed, QSet<QString>(touched.cbegin(), touched.cend()), all);
    // StampsOf reads the real stamps of the listed files. Three entries show that each one was
    // read.
    const postwatch::Stamps real = postwatch::StampsOf(listed);
    QCOMPARE(real.size(), 3);
    // The keys of after are exactly the listed names, so gone.txt has been dropped.
    QCOMPARE(QSet<QString>(after.keyBegin(), after.keyEnd()), QSet<QString>({"a.txt", "b.txt", "c.txt"}));
    // Each entry must hold the real stamp if the row expects it restamped, and the made-up stamp
    // otherwise.
    for (auto it = after.cbegin(); it != after.cend(); ++it)
        QCOMPARE(it.value(), restamped.contains(it.key()) ? real.value(it.key()) : madeUp);
    // The size member is the byte count: "12345" gives 5.
    QCOMPARE(real.value(QStringLiteral("a.txt")).size, 5);
}

// An engine's copy of a post file whose name is not its ID's (an upper-case extension) is a copy
// by its name alone, and reported when it differs.
void tst_PostWatch::engineCopy_isLeftOutAndReported()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The post has an upper-case extension.
    const QString post = dir.path() + QStringLiteral("/20240304090507.TXT");
    // The copy holds other bytes than the post.
    const QString copy = dir.path() + QStringLiteral("/20240304090507.sync-conflict-20240305-101112-ABCDEF7.TXT");
    // This copy holds the same bytes as the post.
    const QString same = dir.path() + QStringLiteral("/20240304090507 (Taro's conflicted copy 2024-03-05).TXT");
    writeBytes(post, "mine");
    writeBytes(copy, "theirs");
    writeBytes(same, "mine");
    const QStringList listed = store::ListPostFiles(dir.path());
    // Both copies are dropped by their names alone, leaving the post.
    QCOMPARE(daywindow::WithoutCopies(listed), QStringList{post});
    // Only the copy whose bytes differ from the post is reported; the copy with equal bytes is
    // not.
    QCOMPARE(daywindow::ConflictingCopies(listed), QStringList{copy});
    // When the second list holds only the copy with matching bytes, nothing is reported at all.
    QCOMPARE(daywindow::ConflictingCopies(listed, {same}), QStringList{});
}

// QTEST_GUILESS_MAIN supplies main() with a QCoreApplication. The .moc include is needed because a
// Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(tst_PostWatch)
#include "tst_postwatch.moc"
