// The texts of the error messages and of the error dialog.
#include "errors.h"

#include <QTest>

#include <new>
#include <stdexcept>

#include <cerrno>

// Qt Test runs each private slot as a test function; a slot ending in _data fills the rows for the
// slot of the same name without that ending, which then runs once per row.
class tst_Errors : public QObject
{
    Q_OBJECT

private slots:
    void fileMessages();
    void skippedFiles_data();
    void skippedFiles();
    void listMessage();
    void conflictingCopies();
    void conflictingCopies_namesAtMostFive_data();
    void conflictingCopies_namesAtMostFive();
    void ownMessages();
    void fileFailure_data();
    void fileFailure();
    void dialogText_data();
    void dialogText();
};

void tst_Errors::fileMessages()
{
    // The system's text loses its trailing full stop and blanks; the formats keep theirs.
    const QString description = errors::SystemDescription(ENOENT);
    QVERIFY(!description.isEmpty());
    QVERIFY(!description.endsWith(u'.') && !description.endsWith(u' '));
    // OpenMessage leaves the path unquoted and puts a blank on each side of the system text, while
    // CreateMessage quotes the path and joins the text straight after the Japanese full stop; the
    // two shapes are not interchangeable.
    QCOMPARE(errors::OpenMessage(QStringLiteral("/p/a.txt"), ENOENT),
             QStringLiteral("ファイル /p/a.txt は開けません。 ") + description + u' ');
    QCOMPARE(errors::CreateMessage(QStringLiteral("/p/a.txt"), ENOENT),
             QStringLiteral("ファイル \"/p/a.txt\" を作成できません。") + description);
}

void tst_Errors::skippedFiles_data()
{
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QString>("text");

    QTest::newRow("one") << QStringList({"first"}) << "first";
    // With three messages only the first is shown whole and the others become one count line, here
    // 3 - 1 = 2; a single message gets no count line.
    QTest::newRow("three") << QStringList({"first", "second", "third"})
                           << "first\nほかに 2 件のファイルを読めませんでした";
}

void tst_Errors::skippedFiles()
{
    QFETCH(QStringList, messages);
    QFETCH(QString, text);
    QCOMPARE(errors::SkippedFiles(messages), text);
}

void tst_Errors::listMessage()
{
    // ListMessage takes a reason already turned into text rather than an errno, and appends it
    // with no blank after the folder sentence.
    QCOMPARE(errors::ListMessage(QStringLiteral("/p/20240102"), errors::SystemDescription(EACCES)),
             QStringLiteral("フォルダ /p/20240102 の中を読めません。") + errors::SystemDescription(EACCES));
}

void tst_Errors::conflictingCopies()
{
    // One header line, then each conflicting path on a line of its own, in the order given.
    QCOMPARE(errors::ConflictingCopies({QStringLiteral("/p/20240101/20240101120000 (2).txt"),
                                        QStringLiteral("/p/20240101/20240101130000 (conflict).txt")}),
             QStringLiteral("次のファイルは同じ時刻のポストと内容が異なるため、タイムラインに表示していません。"
                            "ビューワーで確認してください\n"
                            "/p/20240101/20240101120000 (2).txt\n"
                            "/p/20240101/20240101130000 (conflict).txt"));
}

void tst_Errors::conflictingCopies_namesAtMostFive_data()
{
    QTest::addColumn<int>("copies");
    QTest::addColumn<int>("named");
    QTest::addColumn<QString>("last");
    QTest::newRow("five, all named") << 5 << 5 << "/p/20240101/20240101120004 (2).txt";
    QTest::newRow("six") << 6 << 5 << "ほかに 1 件";
    QTest::newRow("ten thousand") << 10000 << 5 << "ほかに 9995 件";
}

// However many copies differ, the dialog stays a few lines high.
void tst_Errors::conflictingCopies_namesAtMostFive()
{
    QFETCH(int, copies);
    QFETCH(int, named);
    QFETCH(QString, last);
    QStringList paths;
    for (int i = 0; i < copies; ++i)
        paths.append(QStringLiteral("/p/20240101/%1 (2).txt").arg(20240101120000 + i));
    const QStringList lines = errors::ConflictingCopies(paths).split(u'\n');
    // The header, at most five paths, and a summary line only when some were left out: 6 copies
    // give 1 + 5 + 1 = 7 lines, 5 copies give 1 + 5 = 6.
    QCOMPARE(lines.size(), copies > named ? named + 2 : named + 1);
    QCOMPARE(lines.at(1), QStringLiteral("/p/20240101/20240101120000 (2).txt"));
    // Index named is the fifth path, i = 4, so the names kept are the first five in input order.
    QCOMPARE(lines.at(named), QStringLiteral("/p/20240101/20240101120004 (2).txt"));
    // With ten thousand copies the summary counts the 10000 - 5 = 9995 that were not named.
    QCOMPARE(lines.last(), last);
}

void tst_Errors::ownMessages()
{
    QCOMPARE(errors::DeleteMessage(QStringLiteral("/p/20240101/20240101120000.txt"),
                                   QStringLiteral("Read-only file system")),
             QStringLiteral("ファイル \"/p/20240101/20240101120000.txt\" を削除できません。Read-only file system"));
    // NotAFolder is a UTF-16 literal, so QString::fromUtf16 turns it into the reason text.
    QCOMPARE(errors::PostDirMessage(QStringLiteral("/home/u/notes.txt"), QString::fromUtf16(errors::NotAFolder)),
             QStringLiteral("/home/u/notes.txt はポストの保存先にできません。フォルダではありません"));
    // The limit is passed in bytes and shown in MiB: 16 * 1024 * 1024 bytes reads as 16.
    QCOMPARE(errors::TooLarge(16 * 1024 * 1024), QStringLiteral("ファイルが大きすぎます (上限 16 MiB)"));
    // CreateMessage also accepts a ready reason text in place of an errno and joins it the same
    // way.
    QCOMPARE(errors::CreateMessage(QStringLiteral("/p/a.txt"), errors::TooLarge(16 * 1024 * 1024)),
             QStringLiteral("ファイル \"/p/a.txt\" を作成できません。ファイルが大きすぎます (上限 16 MiB)"));
}

void tst_Errors::fileFailure_data()
{
    // An exception type cannot be a data column, so an int picks what the test passes: 0 the
    // program's own error, 1 running out of memory, 2 any other standard exception.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("message");
    // The program's own error already carries a full message, here naming another file, and it is
    // passed on unchanged rather than wrapped with the file being read.
    QTest::newRow("the file's own message") << 0 << "ファイル \"/p/b.txt\" を作成できません。x";
    QTest::newRow("out of memory") << 1 << "ファイル /p/a.txt は開けません。 メモリが足りません ";
    // Any other exception's what() text is put into the open-message format, blanks included,
    // where the system description would go.
    QTest::newRow("any other error") << 2 << "ファイル /p/a.txt は開けません。 odd ";
}

// Whatever a read throws, the message names the file.
void tst_Errors::fileFailure()
{
    QFETCH(int, kind);
    QFETCH(QString, message);
    const QString file = QStringLiteral("/p/a.txt");
    if (kind == 0)
        QCOMPARE(errors::FileFailure(file, NobriskError(QStringLiteral("ファイル \"/p/b.txt\" を作成できません。x"))),
                 message);
    if (kind == 1)
        QCOMPARE(errors::FileFailure(file, std::bad_alloc()), message);
    if (kind == 2)
        QCOMPARE(errors::FileFailure(file, std::runtime_error("odd")), message);
}

void tst_Errors::dialogText_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");

    // An ASCII full stop is added, even after Japanese text.
    QTest::newRow("Japanese text gets a full stop") << "指定されたパスが見つかりません"
                                                    << "指定されたパスが見つかりません.";
    // A message ending in a blank, as OpenMessage produces, is left as it is, so no stop follows
    // the blank.
    QTest::newRow("ends with a blank") << "ファイル a は開けません。 x "
                                       << "ファイル a は開けません。 x ";
    QTest::newRow("ends with a full stop") << "done."
                                           << "done.";
    QTest::newRow("ends with a hyphen") << "a -"
                                        << "a -";
    // A trailing hyphen is kept bare, but a slash gets no such exception and receives its stop.
    QTest::newRow("ends with a slash") << "a/"
                                       << "a/.";
    // An empty message stays empty rather than becoming a lone full stop.
    QTest::newRow("empty") << ""
                           << "";
}

void tst_Errors::dialogText()
{
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QCOMPARE(errors::DialogText(message), shown);
}

QTEST_GUILESS_MAIN(tst_Errors)
#include "tst_errors.moc"
