// The tag syntax, the names a post's tags compare by, and the tally the viewer lists.
#include "tags.h"
#include "testutil.h"

#include <QTest>

// Data-driven Qt Test cases for the tag functions: each _data slot fills a table, and the slot of
// the same name runs once per row, fetching the row's columns.
class tst_Tags : public QObject
{
    Q_OBJECT

private slots:
    void find_data();
    void find();
    void find_givesExactRanges();
    void names_data();
    void names();
    void isTag_data();
    void isTag();
    void tally_commonestFirstThenByName();
    void countText();
};

void tst_Tags::find_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("tags");

    // The first rows give the places where a tag may start: the text's start, an ASCII blank, an
    // ideographic space and a line break; either width of sign counts.
    QTest::newRow("at the start") << "#todo 牛乳" << QStringList{"#todo"};
    QTest::newRow("after a blank") << "牛乳 #買い物" << QStringList{"#買い物"};
    QTest::newRow("after an ideographic space") << "牛乳\u3000#買い物" << QStringList{"#買い物"};
    QTest::newRow("after a line break") << "a\n#b" << QStringList{"#b"};
    QTest::newRow("full-width sign") << "＃仕事" << QStringList{"＃仕事"};
    QTest::newRow("middle dot inside") << "#仕事・家事" << QStringList{"#仕事・家事"};
    QTest::newRow("half-width middle dot inside") << "#仕事･家事" << QStringList{"#仕事･家事"};
    // A middle dot joins words inside a tag, but one with nothing after it is dropped, so the
    // range stops before it.
    QTest::newRow("middle dot at the end left out") << "#仕事・ です" << QStringList{"#仕事"};
    QTest::newRow("long vowel mark") << "#サーバー" << QStringList{"#サーバー"};
    QTest::newRow("iteration mark") << "#日々" << QStringList{"#日々"};
    QTest::newRow("underscore and digits") << "#to_do2" << QStringList{"#to_do2"};
    QTest::newRow("digits then letters") << "#1st" << QStringList{"#1st"};
    // A tag needs more than digits: "#1" and full-width "＃１２" give nothing, while "#1st" is a tag.
    QTest::newRow("digits alone") << "item #1" << QStringList();
    QTest::newRow("full-width digits alone") << "item ＃１２" << QStringList();
    QTest::newRow("sign alone") << "# 見出し" << QStringList();
    // A sign right after another sign, a letter, kana, an underscore, a slash or '&' starts no
    // tag, which keeps entities and words like "a#b" out.
    QTest::newRow("two signs") << "##a" << QStringList();
    QTest::newRow("sign after a letter") << "a#b" << QStringList();
    QTest::newRow("sign after kana") << "今日は#仕事" << QStringList();
    QTest::newRow("sign after an underscore") << "_#a" << QStringList();
    QTest::newRow("sign after a slash") << "/#/a" << QStringList();
    QTest::newRow("an entity") << "&#123;" << QStringList();
    // Punctuation, ASCII or ideographic, ends a tag; a second sign ends it too, and the text from
    // that sign on is not a tag of its own.
    QTest::newRow("ends at punctuation") << "(#a)、#b。" << QStringList{"#a", "#b"};
    QTest::newRow("a sign ends it") << "#a#b" << QStringList{"#a"};
    QTest::newRow("two tags") << "#仕事 #家事" << QStringList{"#仕事", "#家事"};
    QTest::newRow("fragment of an address") << "http://example.jp/page#frag" << QStringList();
    QTest::newRow("inside an address after a dot") << "https://a.jp/x.html#top" << QStringList();
    // Once an address has ended at a blank, a tag after it is found again.
    QTest::newRow("after an address") << "https://a.jp #a" << QStringList{"#a"};
    QTest::newRow("Latin with accents") << "#café" << QStringList{"#café"};
    // A combining mark stays in the tag, so the range covers the base letter and its accent.
    QTest::newRow("combining mark") << "#cafe\u0301" << QStringList{"#cafe\u0301"};
    // 𠮷 takes two UTF-16 units; these rows check a surrogate pair inside a tag, one as the letter
    // before a sign, and that an emoji, unlike a letter, does not block the sign after it.
    QTest::newRow("outside the basic plane") << "#𠮷野家" << QStringList{"#𠮷野家"};
    QTest::newRow("after a letter outside the basic plane") << "𠮷#a" << QStringList();
    QTest::newRow("after an emoji") << "🍣#寿司" << QStringList{"#寿司"};
    QTest::newRow("no sign") << "タグなし" << QStringList();
}

void tst_Tags::find()
{
    QFETCH(QString, text);
    // Find yields ranges; testutil::coveredTexts turns them into strings, so the rows can list
    // tags as text.
    QTEST(testutil::coveredTexts(text, tags::Find(text)), "tags");
}

void tst_Tags::find_givesExactRanges()
{
    const QList<links::Link> expected{{0, 3}, {6, 5}};
    QCOMPARE(tags::Find(QStringLiteral("＃仕事 と #ToDo。")), expected);
}

void tst_Tags::names_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("names");

    // Names fold case and width, so the three spellings give one name, without its sign, and the
    // later duplicates are dropped.
    QTest::newRow("folded") << "#ToDo ＃ＴＯＤＯ #todo" << QStringList{"todo"};
    QTest::newRow("full-width sign, kanji") << "＃仕事" << QStringList{"仕事"};
    // Half-width katakana and the half-width middle dot come back in their full-width forms.
    QTest::newRow("half-width katakana") << "#ｻｰﾊﾞｰ" << QStringList{"サーバー"};
    QTest::newRow("half-width middle dot") << "#仕事･家事" << QStringList{"仕事・家事"};
    QTest::newRow("in order of first use") << "#b #a #b" << QStringList{"b", "a"};
    QTest::newRow("none") << "item #1" << QStringList();
}

void tst_Tags::names()
{
    QFETCH(QString, text);
    QTEST(tags::Names(text), "names");
}

void tst_Tags::isTag_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("tag");

    QTest::newRow("a tag") << "#todo" << true;
    QTest::newRow("full-width sign") << "＃仕事" << true;
    QTest::newRow("digits") << "#1" << false;
    QTest::newRow("sign alone") << "#" << false;
    // IsTag holds only when the whole text is exactly one tag: trailing text, a second tag, a
    // missing sign, digits alone or empty text all give false.
    QTest::newRow("more after it") << "#todo!" << false;
    QTest::newRow("two tags") << "#a #b" << false;
    QTest::newRow("a word") << "todo" << false;
    QTest::newRow("empty") << "" << false;
}

void tst_Tags::isTag()
{
    QFETCH(QString, text);
    QTEST(tags::IsTag(text), "tag");
}

void tst_Tags::tally_commonestFirstThenByName()
{
    // From the lists, b appears in three, a and c in one each. b leads by count, and the tie
    // between a and c is broken by name, a before c. The empty list adds nothing, and no lists
    // give no counts.
    const QList<tags::Count> expected{{QStringLiteral("b"), 3}, {QStringLiteral("a"), 1}, {QStringLiteral("c"), 1}};
    QCOMPARE(tags::Tally({{"b", "c"}, {}, {"b"}, {"a", "b"}}), expected);
    QCOMPARE(tags::Tally({}), QList<tags::Count>());
}

void tst_Tags::countText()
{
    // CountText puts the sign back before the name, then a blank and the count in brackets.
    QCOMPARE(tags::CountText({QStringLiteral("仕事・家事"), 12}), QStringLiteral("#仕事・家事 (12)"));
}

QTEST_GUILESS_MAIN(tst_Tags)
#include "tst_tags.moc"
