/*
 * Turns the program's arguments into one Command, supplies its help text, and turns bytes from
 * standard input into the text of a note. Parse returns at the first of these that applies: a
 * parse failure, help, then version. After that it requires at most one of post, toggle and new,
 * and accepts bare words only together with post. TextFromStdin, PostLines and the two message
 * functions serve a post read with "--post -".
 */
#include "commandline.h"

#include "textlines.h"

#include <QCommandLineParser>
#include <QStringDecoder>

namespace commandline {

namespace {

const QString PostName = QStringLiteral("post");
const QString ToggleName = QStringLiteral("toggle");
const QString NewName = QStringLiteral("new");

} // namespace

Command Parse(const QStringList &arguments)
{
    QCommandLineParser parser;
    // With ParseAsLongOptions, a single dash followed by a word is read as a long option, so
    // "-post" works like "--post" rather than as the letters p, o, s, t.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // The texts of the parser's own help would be English; this program prints HelpText.
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QString());
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")}, QString());
    const QCommandLineOption post(PostName, QString());
    const QCommandLineOption toggle(ToggleName, QString());
    const QCommandLineOption newNote(NewName, QString());
    parser.addOptions({help, version, post, toggle, newNote});

    Command command;
    if (!parser.parse(arguments)) {
        command.action = Action::Invalid;
        // When an unknown option caused the failure, the message names only the first one;
        // otherwise it uses the parser's own error text.
        const QStringList unknown = parser.unknownOptionNames();
        command.error = QStringLiteral("%1\n詳しくは nobrisk --help を見てください")
                            .arg(unknown.isEmpty() ? parser.errorText()
                                                   : QStringLiteral("不明なオプションです: %1").arg(unknown.first()));
        return command;
    }
    // Help is checked before version and before the action options, so "--post x --help" only asks
    // for help.
    if (parser.isSet(help)) {
        command.action = Action::Help;
        return command;
    }
    if (parser.isSet(version)) {
        command.action = Action::Version;
        return command;
    }
    // Counts the action options given: "--post --new" gives 2 and is Invalid before any words are
    // looked at.
    const int actions = int(parser.isSet(post)) + int(parser.isSet(toggle)) + int(parser.isSet(newNote));
    const QStringList words = parser.positionalArguments();
    if (actions > 1) {
        command.action = Action::Invalid;
        command.error = QStringLiteral("--post、--toggle、--new のうち一つだけを指定してください");
    } else if (!words.isEmpty() && !parser.isSet(post)) {
        command.action = Action::Invalid;
        command.error =
            QStringLiteral("不明な引数です: %1\nメモを投稿するには --post を付けてください").arg(words.first());
    } else if (parser.isSet(post)) {
        command.action = Action::Post;
        // Only a single word "-" means standard input: "--post - more" posts the text "- more".
        command.fromStdin = words == QStringList(QStringLiteral("-"));
        if (!command.fromStdin)
            command.text = words.join(u' ');
    } else if (parser.isSet(toggle)) {
        command.action = Action::Toggle;
    } else if (parser.isSet(newNote)) {
        command.action = Action::New;
    }
    return command;
}

QString HelpText()
{
    return QStringLiteral("使い方: nobrisk [オプション]\n"
                          "短いメモをテキストファイルとしてフォルダに書き留めます。\n"
                          "同じ設定ファイルの Nobrisk が起動していれば、そのウィンドウに任せます。\n"
                          "\n"
                          "オプション:\n"
                          "  (なし)             ウィンドウを表示して前面に出します\n"
                          "  --post テキスト…   テキストをメモとして投稿し、ファイルのパスを表示します\n"
                          "                     (単語は半角スペース一つでつなぎます)\n"
                          "  --post -           標準入力(UTF-8)から読んだテキストを投稿します\n"
                          "  --toggle           ウィンドウを表示して前面に出します。前面にあれば隠します\n"
                          "  --new              ウィンドウを表示して入力欄にカーソルを置きます\n"
                          "  -h, --help         このヘルプを表示します\n"
                          "  -v, --version      バージョンを表示します\n"
                          "\n"
                          "終了コード: 0 成功、1 書き込みの失敗、2 空のテキストや誤った引数\n");
}

bool TextFromStdin(const QByteArray &bytes, QString *text)
{
    // Stateless: the decoder keeps nothing for a later call, so a truncated sequence at the end
    // sets hasError like any other invalid byte.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString decoded = decoder.decode(bytes);
    if (decoder.hasError())
        return false;
    // Only one break is dropped: "a\n\n" becomes "a\n". CR LF is tested first so that it goes as
    // one break and no lone "\r" is left behind.
    if (decoded.endsWith(QStringLiteral("\r\n")))
        decoded.chop(2);
    else if (decoded.endsWith(u'\n') || decoded.endsWith(u'\r'))
        decoded.chop(1);
    *text = decoded;
    return true;
}

QStringList PostLines(const QString &text)
{
    return textlines::SplitKeepingLastEmpty(text);
}

QString BlankTextMessage()
{
    return QStringLiteral("投稿するテキストが空です。何も書き込みませんでした");
}

QString NotUtf8Message()
{
    return QStringLiteral("標準入力のテキストが UTF-8 ではありません。何も書き込みませんでした");
}

} // namespace commandline
