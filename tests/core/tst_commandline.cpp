// The command line: what each set of arguments asks for, the note read from standard input,
// and the frames a later start and the running copy exchange.
#include "commandline.h"
#include "handover.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using commandline::Action;

// Lets Action be used as a QTest data column and fetched with QFETCH.
Q_DECLARE_METATYPE(commandline::Action)

class tst_CommandLine : public QObject
{
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
    void stdinText_data();
    void stdinText();
    void stdinText_notUtf8();
    void serverName_userAndFile();
    void request_roundTrip_data();
    void request_roundTrip();
    void request_activationToken_data();
    void request_activationToken();
    void request_malformed_data();
    void request_malformed();
    void answer_roundTrip();
    void frame_wholeOnly();
    void frame_tooLong();
};

void tst_CommandLine::parse_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<Action>("action");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("fromStdin");
    QTest::addColumn<QString>("error");

    // No arguments at all mean Show.
    QTest::newRow("nothing") << QStringList() << Action::Show << QString() << false << QString();
    // Words after --post are joined with one blank, and blanks inside a word are kept, so " 二つ "
    // leaves two blanks after 晴れ and one at the end.
    QTest::newRow("words joined by one blank") << QStringList{u"--post"_s, u"今日は"_s, u"晴れ"_s, u" 二つ "_s}
                                               << Action::Post << u"今日は 晴れ  二つ "_s << false << QString();
    // Words anywhere belong to the post, before --post included.
    QTest::newRow("words before the option")
        << QStringList{u"a"_s, u"--post"_s, u"b"_s} << Action::Post << u"a b"_s << false << QString();
    QTest::newRow("no words") << QStringList{u"--post"_s} << Action::Post << QString() << false << QString();
    // A lone - after --post asks for standard input and leaves the text empty; among other words
    // it is only a word.
    QTest::newRow("dash reads stdin") << QStringList{u"--post"_s, u"-"_s} << Action::Post << QString() << true
                                      << QString();
    QTest::newRow("dash among words is a word")
        << QStringList{u"--post"_s, u"a"_s, u"-"_s} << Action::Post << u"a -"_s << false << QString();
    // After --, arguments that look like options are post text, so --new here is not a command.
    QTest::newRow("text like an option after --")
        << QStringList{u"--post"_s, u"--"_s, u"--new"_s} << Action::Post << u"--new"_s << false << QString();
    QTest::newRow("toggle") << QStringList{u"--toggle"_s} << Action::Toggle << QString() << false << QString();
    QTest::newRow("new") << QStringList{u"--new"_s} << Action::New << QString() << false << QString();
    QTest::newRow("help") << QStringList{u"--help"_s} << Action::Help << QString() << false << QString();
    QTest::newRow("-h") << QStringList{u"-h"_s} << Action::Help << QString() << false << QString();
    QTest::newRow("version") << QStringList{u"--version"_s} << Action::Version << QString() << false << QString();
    // Giving more than one of --post, --toggle and --new is Invalid and carries a message,
    // compared whole.
    QTest::newRow("two commands") << QStringList{u"--toggle"_s, u"--new"_s} << Action::Invalid << QString() << false
                                  << u"--post、--toggle、--new のうち一つだけを指定してください"_s;
    QTest::newRow("words without --post") << QStringList{u"メモ"_s} << Action::Invalid << QString() << false
                                          << u"不明な引数です: メモ\nメモを投稿するには --post を付けてください"_s;
    // The message names the unknown option without its leading dashes.
    QTest::newRow("unknown option") << QStringList{u"--frobnicate"_s} << Action::Invalid << QString() << false
                                    << u"不明なオプションです: frobnicate\n詳しくは nobrisk --help を見てください"_s;
}

void tst_CommandLine::parse()
{
    QFETCH(QStringList, arguments);
    QFETCH(Action, action);
    QFETCH(QString, text);
    QFETCH(bool, fromStdin);
    QFETCH(QString, error);

    // Parse expects the program name first, as in a real argument list, so it is put in front
    // here.
    const commandline::Command command = commandline::Parse(QStringList{u"nobrisk"_s} + arguments);

    QCOMPARE(command.action, action);
    QCOMPARE(command.text, text);
    QCOMPARE(command.fromStdin, fromStdin);
    QCOMPARE(command.error, error);
}

void tst_CommandLine::stdinText_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");

    // Exactly one final break of any kind is dropped; a second one leaves an empty last line.
    QTest::newRow("one line, final LF dropped") << QByteArray("abc\n") << QStringList{u"abc"_s};
    QTest::newRow("no final break") << QByteArray("abc") << QStringList{u"abc"_s};
    QTest::newRow("CR LF, LF and CR all end lines")
        << QByteArray("a\r\nb\nc\rd\r\n") << QStringList{u"a"_s, u"b"_s, u"c"_s, u"d"_s};
    QTest::newRow("only one final break is dropped") << QByteArray("a\n\n") << QStringList{u"a"_s, QString()};
    QTest::newRow("final CR dropped") << QByteArray("a\r") << QStringList{u"a"_s};
    // Leading and trailing blanks and empty lines inside the text are kept as they are.
    QTest::newRow("blank lines inside kept")
        << QByteArray("  x\n\n\ty \n") << QStringList{u"  x"_s, QString(), u"\ty "_s};
    // A character beyond the BMP takes two UTF-16 units in QString and must still come through
    // whole.
    QTest::newRow("Japanese and beyond the BMP")
        << QByteArray("買い物\r\n\xF0\x9F\x8D\x99 おにぎり\r\n") << QStringList{u"買い物"_s, u"🍙 おにぎり"_s};
    QTest::newRow("byte-order mark dropped") << QByteArray("\xEF\xBB\xBFmemo\n") << QStringList{u"memo"_s};
}

void tst_CommandLine::stdinText()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);
    QString text;

    // TextFromStdin decodes the bytes and PostLines splits the text, so both steps are checked
    // together.
    QVERIFY(commandline::TextFromStdin(bytes, &text));

    QCOMPARE(commandline::PostLines(text), lines);
}

void tst_CommandLine::stdinText_notUtf8()
{
    QString text = u"unchanged"_s;
    // Bytes that are not valid UTF-8 make TextFromStdin return false and leave the output string
    // as it was.
    QVERIFY(!commandline::TextFromStdin(QByteArray("\x82\xA0\x82\xA2\n"), &text));
    QCOMPARE(text, u"unchanged"_s);
}

void tst_CommandLine::serverName_userAndFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString ini = dir.filePath(u"Settings.ini"_s);
    // The name is the runtime folder, then "nobrisk-", the user, "-" and 16 more characters that
    // depend on the settings file.
    const QString name = handover::ServerName(u"/run/user/5"_s, u"5"_s, ini);

    QVERIFY2(name.startsWith(u"/run/user/5/nobrisk-5-"_s), qPrintable(name));
    QCOMPARE(name.size(), QString(u"/run/user/5/nobrisk-5-"_s).size() + 16);
    // The path is resolved before use, so a "/./" in it gives the same name, while another user or
    // another file gives a different one.
    QCOMPARE(handover::ServerName(u"/run/user/5"_s, u"5"_s, dir.path() + u"/./Settings.ini"_s), name);
    QVERIFY(handover::ServerName(u"/run/user/5"_s, u"6"_s, ini) != name);
    QVERIFY(handover::ServerName(u"/run/user/5"_s, u"5"_s, dir.filePath(u"other/Settings.ini"_s)) != name);
    // A link to the folder names the same settings file.
    QVERIFY(QFile::link(dir.path(), dir.path() + u"-link"_s));
    QCOMPARE(handover::ServerName(u"/run/user/5"_s, u"5"_s, dir.path() + u"-link/Settings.ini"_s), name);
    // The link sits beside the temporary folder, not inside it, so it has to be removed by hand.
    QFile::remove(dir.path() + u"-link"_s);
}

void tst_CommandLine::request_roundTrip_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("show") << int(handover::Command::Show) << QStringList();
    QTest::newRow("toggle") << int(handover::Command::Toggle) << QStringList();
    QTest::newRow("new") << int(handover::Command::New) << QStringList();
    // Empty lines, quotes, a tab and a backslash must all survive encoding and decoding.
    QTest::newRow("post") << int(handover::Command::Post)
                          << QStringList{u"一行目"_s, QString(), u" \"quoted\"\t"_s, u"\\"_s};
}

void tst_CommandLine::request_roundTrip()
{
    QFETCH(int, command);
    QFETCH(QStringList, lines);
    const handover::Request request{handover::Command(command), lines, QString()};

    const std::optional<handover::Request> decoded = handover::DecodeRequest(handover::EncodeRequest(request));

    QVERIFY(decoded);
    QCOMPARE(int(decoded->command), command);
    QCOMPARE(decoded->lines, lines);
}

void tst_CommandLine::request_activationToken_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<QString>("token");
    QTest::addColumn<QByteArray>("frame");

    // Without a token the frame is what it was before tokens were carried.
    QTest::newRow("show, no token") << int(handover::Command::Show) << QString() << "{\"command\":\"show\"}"_ba;
    QTest::newRow("toggle, no token") << int(handover::Command::Toggle) << QString() << "{\"command\":\"toggle\"}"_ba;
    QTest::newRow("show, a compositor's token")
        << int(handover::Command::Show) << u"gnome-shell/Nobrisk/4711-2-host_TIME123"_s
        << "{\"activationToken\":\"gnome-shell/Nobrisk/4711-2-host_TIME123\",\"command\":\"show\"}"_ba;
    QTest::newRow("new, quotes, backslash and control characters")
        << int(handover::Command::New) << u"a\"b\\c\n\t\u0001}"_s
        << "{\"activationToken\":\"a\\\"b\\\\c\\n\\t\\u0001}\",\"command\":\"new\"}"_ba;
    // Characters beyond ASCII are written as raw UTF-8, not escaped.
    QTest::newRow("toggle, beyond ASCII") << int(handover::Command::Toggle) << u"トークン🍙\u00e9"_s
                                          << "{\"activationToken\":\"トークン🍙é\",\"command\":\"toggle\"}"_ba;
    // A 4096-character token is carried whole, not shortened.
    QTest::newRow("post, long token") << int(handover::Command::Post) << QString(4096, u'k')
                                      << "{\"activationToken\":\""_ba + QByteArray(4096, 'k') +
                                             "\",\"command\":\"post\",\"lines\":[\"x\"]}"_ba;
}

// The token of a later start reaches the running copy exactly; without one, none arrives.
void tst_CommandLine::request_activationToken()
{
    QFETCH(int, command);
    QFETCH(QString, token);
    QFETCH(QByteArray, frame);
    handover::Request request;
    request.command = handover::Command(command);
    // A post needs a lines array to decode, as the malformed rows show, so one line is given.
    if (request.command == handover::Command::Post)
        request.lines = QStringList{u"x"_s};
    request.activationToken = token;

    QCOMPARE(handover::EncodeRequest(request), frame);
    const std::optional<handover::Request> decoded = handover::DecodeRequest(frame);
    QVERIFY(decoded);
    QCOMPARE(int(decoded->command), command);
    QCOMPARE(decoded->lines, request.lines);
    QCOMPARE(decoded->activationToken, token);
}

void tst_CommandLine::request_malformed_data()
{
    QTest::addColumn<QByteArray>("frame");
    // Each frame must be refused: a top level that is not an object, an unknown command, a post
    // without lines or with a line that is not a string, and a token that is present but not a
    // string, null included.
    QTest::newRow("not JSON") << QByteArray("post hello");
    QTest::newRow("an array") << QByteArray("[\"post\"]");
    QTest::newRow("unknown command") << QByteArray("{\"command\":\"delete\"}");
    QTest::newRow("post without lines") << QByteArray("{\"command\":\"post\"}");
    QTest::newRow("post with a number for a line") << QByteArray("{\"command\":\"post\",\"lines\":[\"a\",1]}");
    QTest::newRow("a number for the token") << QByteArray("{\"command\":\"show\",\"activationToken\":7}");
    QTest::newRow("null for the token") << QByteArray("{\"command\":\"show\",\"activationToken\":null}");
}

void tst_CommandLine::request_malformed()
{
    QFETCH(QByteArray, frame);
    QVERIFY(!handover::DecodeRequest(frame));
}

void tst_CommandLine::answer_roundTrip()
{
    // The third member is the message shown on failure; the second is the file of a successful
    // post.
    const handover::Answer failed{false, QString(), u"ファイル \"/x/y.txt\" を作成できません。"_s};
    const std::optional<handover::Answer> decoded = handover::DecodeAnswer(handover::EncodeAnswer(failed));
    QVERIFY(decoded);
    QCOMPARE(decoded->ok, false);
    QCOMPARE(decoded->message, failed.message);

    const std::optional<handover::Answer> posted =
        handover::DecodeAnswer(handover::EncodeAnswer({true, u"/p/20240304/20240304090507.txt"_s, QString()}));
    QVERIFY(posted);
    QCOMPARE(posted->ok, true);
    QCOMPARE(posted->postFile, u"/p/20240304/20240304090507.txt"_s);
    // An answer without ok decodes to nothing, even though its postFile is valid.
    QVERIFY(!handover::DecodeAnswer(QByteArray("{\"postFile\":\"x\"}")));
}

void tst_CommandLine::frame_wholeOnly()
{
    const QByteArray two = handover::Frame("first") + handover::Frame(QByteArray());
    // A frame is a 4-byte big-endian length followed by the payload: "first" gives 0 0 0 5 and
    // five bytes, and an empty payload gives just four zero bytes.
    QCOMPARE(two.left(9), QByteArray("\0\0\0\5first", 9));
    QByteArray buffer;
    // broken starts true, so the checks below prove that TakeFrame sets it to false itself.
    bool broken = true;
    // The first 8 bytes are fed one at a time, which is one short of the 9-byte first frame, so no
    // frame may come out early.
    for (char byte : two.left(8)) {
        buffer += byte;
        QVERIFY(!handover::TakeFrame(buffer, &broken));
        QVERIFY(!broken);
    }
    buffer += two.mid(8);

    // TakeFrame removes what it returns from the buffer, so the two frames come out in order; the
    // empty payload is a frame, unlike no frame at all.
    QCOMPARE(handover::TakeFrame(buffer, &broken), std::optional<QByteArray>("first"));
    QCOMPARE(handover::TakeFrame(buffer, &broken), std::optional<QByteArray>(QByteArray()));
    QVERIFY(buffer.isEmpty());
    QVERIFY(!handover::TakeFrame(buffer, &broken));
}

void tst_CommandLine::frame_tooLong()
{
    // A header that announces 0x04000001 bytes.
    QByteArray buffer("\x04\x00\x00\x01", 4);
    bool broken = false;
    // The length alone is enough to set broken, without waiting for the payload, and the buffer is
    // left as it was.
    QVERIFY(!handover::TakeFrame(buffer, &broken));
    QVERIFY(broken);
    QCOMPARE(buffer.size(), 4);
}

// Runs without a display, since the command line and its frames need no GUI.
QTEST_GUILESS_MAIN(tst_CommandLine)
#include "tst_commandline.moc"
