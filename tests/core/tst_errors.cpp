// The texts of the error messages and of the error dialog.
#include "errors.h"

#include <QTest>

#include <cerrno>

class tst_Errors : public QObject
{
    Q_OBJECT

private slots:
    void fileMessages();
    void skippedFiles_data();
    void skippedFiles();
    void listMessage();
    void conflictingCopies();
    void dialogText_data();
    void dialogText();
};

void tst_Errors::fileMessages()
{
    // The system's text loses its trailing full stop and blanks; the formats keep theirs.
    const QString description = errors::SystemDescription(ENOENT);
    QVERIFY(!description.isEmpty());
    QVERIFY(!description.endsWith(u'.') && !description.endsWith(u' '));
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
    QCOMPARE(errors::ListMessage(QStringLiteral("/p/20240102"), errors::SystemDescription(EACCES)),
             QStringLiteral("フォルダ /p/20240102 の中を読めません。") + errors::SystemDescription(EACCES));
}

void tst_Errors::conflictingCopies()
{
    QCOMPARE(errors::ConflictingCopies({QStringLiteral("/p/20240101/20240101120000 (2).txt"),
                                        QStringLiteral("/p/20240101/20240101130000 (conflict).txt")}),
             QStringLiteral("次のファイルは同じ時刻のポストと内容が異なるため、タイムラインに表示していません。"
                            "ビューワーで確認してください\n"
                            "/p/20240101/20240101120000 (2).txt\n"
                            "/p/20240101/20240101130000 (conflict).txt"));
}

void tst_Errors::dialogText_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");

    QTest::newRow("Japanese text gets a full stop") << "指定されたパスが見つかりません"
                                                    << "指定されたパスが見つかりません.";
    QTest::newRow("ends with a blank") << "ファイル a は開けません。 x "
                                       << "ファイル a は開けません。 x ";
    QTest::newRow("ends with a full stop") << "done."
                                           << "done.";
    QTest::newRow("ends with a hyphen") << "a -"
                                        << "a -";
    QTest::newRow("ends with a slash") << "a/"
                                       << "a/.";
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
