// Which parts of a note's text are links, and where each one ends.
#include "links.h"
#include "testutil.h"

#include <QTest>

Q_DECLARE_METATYPE(QList<links::Link>)

class tst_Links : public QObject
{
    Q_OBJECT

private slots:
    void find_data();
    void find();
    void find_givesExactRanges();
    void at_data();
    void at();
};

void tst_Links::find_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("links");

    QTest::newRow("no link") << "買い物 memo" << QStringList();
    // Query and fragment characters belong to the link when nothing follows them.
    QTest::newRow("whole text") << "https://example.com/a?b=c#d" << QStringList({"https://example.com/a?b=c#d"});
    QTest::newRow("http, before a blank") << "see http://a.jp/x now" << QStringList({"http://a.jp/x"});
    QTest::newRow("mailto") << "mail mailto:me@example.com" << QStringList({"mailto:me@example.com"});
    QTest::newRow("file") << "file:///home/me/a.txt" << QStringList({"file:///home/me/a.txt"});
    // Schemes match without regard to case.
    QTest::newRow("scheme in capitals") << "HTTPS://EXAMPLE.COM" << QStringList({"HTTPS://EXAMPLE.COM"});
    // An ideographic space ends a link just as a tab or an ASCII blank does.
    QTest::newRow("full-width blank ends it") << "https://a.jp\u3000次" << QStringList({"https://a.jp"});
    QTest::newRow("tab ends it") << "https://a.jp\tb" << QStringList({"https://a.jp"});
    QTest::newRow("Japanese quotes around it") << "「https://a.jp/x」を見て" << QStringList({"https://a.jp/x"});
    QTest::newRow("Japanese comma and full stop")
        << "https://a.jp、https://b.jp。" << QStringList({"https://a.jp", "https://b.jp"});
    QTest::newRow("full-width brackets") << "（https://a.jp/x）" << QStringList({"https://a.jp/x"});
    // A closing bracket ends the link unless the link opened one itself, as in the Wikipedia row
    // below where the bracket inside the path pairs with the last one.
    QTest::newRow("unopened bracket ends it") << "(see https://a.jp/x)" << QStringList({"https://a.jp/x"});
    QTest::newRow("brackets it opened stay")
        << "https://en.wikipedia.org/wiki/C_(language)" << QStringList({"https://en.wikipedia.org/wiki/C_(language)"});
    // A trailing full stop, comma or question mark is dropped from the end, while a dot followed
    // by more link text stays.
    QTest::newRow("sentence full stop left out") << "Read https://a.jp/x." << QStringList({"https://a.jp/x"});
    QTest::newRow("comma and question left out") << "https://a.jp/x?, y" << QStringList({"https://a.jp/x"});
    QTest::newRow("dot inside stays") << "https://a.jp/x.html." << QStringList({"https://a.jp/x.html"});
    QTest::newRow("angle brackets") << "<https://a.jp>" << QStringList({"https://a.jp"});
    QTest::newRow("ASCII quotes") << "\"https://a.jp\"" << QStringList({"https://a.jp"});
    QTest::newRow("Japanese text right after a path")
        << "https://ja.wikipedia.org/wiki/日本" << QStringList({"https://ja.wikipedia.org/wiki/日本"});
    QTest::newRow("scheme alone") << "http:// と mailto:" << QStringList();
    // A scheme glued to an ASCII letter or digit in front gives no link at all, not one starting
    // mid-word.
    QTest::newRow("scheme inside a word") << "xhttp://a.jp 1https://b.jp" << QStringList();
    // Japanese text before the scheme is not such a letter, though accented Latin letters and
    // full-width digits are, as the rows below show.
    QTest::newRow("after Japanese text") << "ここhttps://a.jp" << QStringList({"https://a.jp"});
    QTest::newRow("after Japanese text, to its full stop")
        << "詳細はhttps://example.jp/パス。次" << QStringList({"https://example.jp/パス"});
    QTest::newRow("after Japanese text, to its comma and bracket")
        << "（参考:mailto:a@b.jp、file:///tmp/x）" << QStringList({"mailto:a@b.jp", "file:///tmp/x"});
    QTest::newRow("after a Latin letter with an accent") << "éhttps://a.jp" << QStringList();
    QTest::newRow("after a full-width digit") << "１https://a.jp" << QStringList();
    QTest::newRow("after a closing Japanese bracket") << "」http://a.jp" << QStringList({"http://a.jp"});
    // Only the http, https, mailto and file schemes are recognised; ftp, javascript and a bare www
    // host are not.
    QTest::newRow("other schemes") << "ftp://a.jp javascript:alert(1) www.a.jp" << QStringList();
    QTest::newRow("two in a row") << "https://a.jp https://b.jp" << QStringList({"https://a.jp", "https://b.jp"});
    // A scheme followed only by punctuation that would be trimmed leaves nothing to link.
    QTest::newRow("only punctuation after the scheme") << "https://." << QStringList();
}

void tst_Links::find()
{
    QFETCH(QString, text);
    QFETCH(QStringList, links);
    // The rows compare the texts the ranges cover, which reads more easily than offsets; exact
    // offsets are checked in find_givesExactRanges.
    QCOMPARE(testutil::coveredTexts(text, links::Find(text)), links);
}

void tst_Links::find_givesExactRanges()
{
    // Offsets count UTF-16 units: the first link starts after the one-character bracket at 1 and
    // is 12 long; the mailto link starts at 16, after the closing bracket, one character and a
    // blank, and is 13 long, its full stop left out.
    const QList<links::Link> expected = {{1, 12}, {16, 13}};
    QCOMPARE(links::Find(QStringLiteral("「https://a.jp」と mailto:x@y.jp。")), expected);
}

void tst_Links::at_data()
{
    QTest::addColumn<qsizetype>("position");
    QTest::addColumn<qsizetype>("start");
    QTest::addColumn<qsizetype>("length");

    // "a https://b.jp c"
    QTest::newRow("before") << qsizetype(0) << qsizetype(0) << qsizetype(0);
    QTest::newRow("first character") << qsizetype(2) << qsizetype(2) << qsizetype(12);
    QTest::newRow("last character") << qsizetype(13) << qsizetype(2) << qsizetype(12);
    // A link covers start up to but not including start + length, so 2 + 12 = 14 is outside.
    QTest::newRow("just after") << qsizetype(14) << qsizetype(0) << qsizetype(0);
}

void tst_Links::at()
{
    QFETCH(qsizetype, position);
    QFETCH(qsizetype, start);
    QFETCH(qsizetype, length);
    const links::Link link = links::At(links::Find(QStringLiteral("a https://b.jp c")), position);
    QCOMPARE(link.start, start);
    QCOMPARE(link.length, length);
}

QTEST_GUILESS_MAIN(tst_Links)
#include "tst_links.moc"
