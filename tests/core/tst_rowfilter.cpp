// The viewer's filter: which texts a filter matches, its words, and where the matches lie in
// the text as it is shown. A word that is a tag matches whole tags only.
#include "rowfilter.h"
#include "tags.h"

#include <QTest>

using rowfilter::Range;

// Matches and MatchRanges are both fed through Words, so each of their rows also exercises the
// splitting and folding of the filter.
class tst_RowFilter : public QObject
{
    Q_OBJECT

private slots:
    void matches_data();
    void matches();
    void words_data();
    void words();
    void fold_unchangedTextSharesItsData();
    void matchRanges_data();
    void matchRanges();
    void matchRanges_tagEndsWithItsLine();
};

// Folding treats full-width and ASCII letters and digits as equal, ignores case, and turns
// half-width katakana into full-width katakana, including a voiced mark written as a separate
// half-width character. It also expands compatibility characters. Hiragana and katakana stay
// distinct, and a voiced kana stays distinct from its unvoiced form.
void tst_RowFilter::matches_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("matches");
    QTest::newRow("full-width letters match ASCII") << "ＡＢＣ"
                                                    << "xabcx" << true;
    QTest::newRow("ASCII matches full-width letters") << "abc"
                                                      << "ＸＡＢＣ" << true;
    QTest::newRow("upper case filter") << "ABC"
                                       << "xabcx" << true;
    QTest::newRow("upper case text") << "abc"
                                     << "ABC" << true;
    QTest::newRow("full-width digits") << "２０２０"
                                       << "in 2020" << true;
    QTest::newRow("half-width katakana text") << "カタカナ"
                                              << "ｶﾀｶﾅで" << true;
    QTest::newRow("half-width katakana filter") << "ｶﾀｶﾅ"
                                                << "カタカナ" << true;
    QTest::newRow("half-width voiced sound mark") << "ガギ"
                                                  << "ｶﾞｷﾞ" << true;
    QTest::newRow("hiragana is not katakana") << "かたかな"
                                              << "カタカナ" << false;
    QTest::newRow("katakana is not hiragana") << "カ"
                                              << "かな" << false;
    QTest::newRow("voiced is not unvoiced") << "カ"
                                            << "ｶﾞ" << false;
    // Words match as plain substrings with no word boundaries, so a single kanji or kana is found
    // inside longer text. "今晴" fails because the two characters are not adjacent in the text.
    QTest::newRow("one-character kanji") << "日"
                                         << "今日は晴れ" << true;
    QTest::newRow("one-character kana") << "ね"
                                        << "ねこ" << true;
    QTest::newRow("one-character, absent") << "ぬ"
                                           << "ねこ" << false;
    QTest::newRow("two characters") << "今日"
                                    << "今日は晴れ" << true;
    QTest::newRow("two characters, apart") << "今晴"
                                           << "今日は晴れ" << false;
    // Every word must be present, in any order and at any distance. Spaces, ideographic spaces and
    // tabs separate words in the filter, so "a b" matches "ab" as two words.
    QTest::newRow("several words, all held") << "note 日本"
                                             << "日本語のnote" << true;
    QTest::newRow("several words, one missing") << "note 英語"
                                                << "日本語のnote" << false;
    QTest::newRow("words in any order") << "b a"
                                        << "a then b" << true;
    QTest::newRow("ideographic space separates") << "note　日本"
                                                 << "日本語のnote" << true;
    QTest::newRow("tab separates") << "note\t日本"
                                   << "日本語のnote" << true;
    QTest::newRow("words need not be adjacent") << "noon 18"
                                                << "noon\t18" << true;
    QTest::newRow("a tab in the post") << "n\t1"
                                       << "noon\t18" << true;
    QTest::newRow("blank inside a word is a separator") << "a b"
                                                        << "ab" << true;
    // A filter made only of blanks, or an empty filter, has no words and matches any text, even
    // empty text. A real word never matches empty text.
    QTest::newRow("blanks only") << " 　\t "
                                 << "anything" << true;
    QTest::newRow("blanks only, empty text") << "  "
                                             << "" << true;
    QTest::newRow("empty filter") << ""
                                  << "anything" << true;
    QTest::newRow("word, empty text") << "a"
                                      << "" << false;
    // "㌔" folds to "キロ", so the filter finds it inside the text.
    QTest::newRow("compatibility character") << "キロ"
                                             << "３㌔走った" << true;
    // A word that is a tag matches only a whole tag of the text: a longer tag, a "#" directly
    // after a letter and a link fragment do not count. Folding also applies to tags, and "・" is
    // part of a tag name, so "#仕事" does not match "#仕事・家事".
    QTest::newRow("tag") << "#todo"
                         << "牛乳 #todo" << true;
    QTest::newRow("tag, not a longer one") << "#todo"
                                           << "牛乳 #todolist" << false;
    QTest::newRow("tag, not inside a word") << "#todo"
                                            << "a#todo" << false;
    QTest::newRow("tag among several") << "#todo"
                                       << "#todolist #todo" << true;
    QTest::newRow("tag, folded") << "＃ＴｏＤｏ"
                                 << "#todo" << true;
    QTest::newRow("full-width tag") << "#仕事"
                                    << "＃仕事" << true;
    QTest::newRow("tag with a middle dot") << "#仕事・家事"
                                           << "#仕事・家事" << true;
    QTest::newRow("part of a tag with a middle dot") << "#仕事"
                                                     << "#仕事・家事" << false;
    QTest::newRow("tag and a word") << "#todo 牛乳"
                                    << "牛乳 #todo" << true;
    QTest::newRow("tag and a missing word") << "#todo 卵"
                                            << "牛乳 #todo" << false;
    // A word without "#" is plain text and is found inside a tag. "#1" and a lone "#" are not
    // tags, so they match as substrings.
    QTest::newRow("a word finds tags too") << "todo"
                                           << "#todolist" << true;
    QTest::newRow("no tag: a number is text") << "#1"
                                              << "item #1" << true;
    QTest::newRow("no tag: a sign alone is text") << "#"
                                                  << "a#b" << true;
    QTest::newRow("fragment of an address is no tag") << "#frag"
                                                      << "http://example.jp/page#frag" << false;
}

// The text is folded, but the tag names are taken from the unfolded text, so tags are found in the
// text as written.
void tst_RowFilter::matches()
{
    QFETCH(QString, filter);
    QFETCH(QString, text);
    QTEST(rowfilter::Matches(rowfilter::Fold(text), rowfilter::Words(filter), tags::Names(text)), "matches");
}

// Words folds each word and splits only on spaces, ideographic spaces and tabs. Blanks at the ends
// are dropped, a filter of blanks gives no words, and a line break stays inside its word.
void tst_RowFilter::words_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("words");
    QTest::newRow("one word") << "Note" << QStringList{"note"};
    QTest::newRow("blanks around and between") << "  ＡＢ　c\td  " << QStringList{"ab", "c", "d"};
    QTest::newRow("half-width katakana") << "ｶﾞｽ" << QStringList{"ガス"};
    QTest::newRow("blanks only") << " 　\t" << QStringList();
    QTest::newRow("empty") << "" << QStringList();
    QTest::newRow("a line break is no blank") << "a\nb" << QStringList{"a\nb"};
}

void tst_RowFilter::words()
{
    QFETCH(QString, filter);
    // QTEST compares the result with the row's "words" column directly.
    QTEST(rowfilter::Words(filter), "words");
}

void tst_RowFilter::fold_unchangedTextSharesItsData()
{
    // Read from bytes like a post; a literal has no data of its own to share.
    const QString japanese = QString::fromUtf8("今日のメモ: a note");
    // When folding changes nothing, Fold gives back a QString that shares the input's data instead
    // of a new copy.
    QVERIFY(rowfilter::Fold(japanese).isSharedWith(japanese));
    const QString upper = QStringLiteral("A Note");
    // Text that folding does change comes back as new, lowered text.
    QCOMPARE(rowfilter::Fold(upper), QStringLiteral("a note"));
}

// Ranges are {start, length} in UTF-16 units of the shown text, not of the folded text. In
// "xｶﾞｷﾞy" each half-width voiced kana takes two units, so "ガギ" covers 1 to 4, that is {1, 4}, and
// "ギ" alone is {3, 2}.
void tst_RowFilter::matchRanges_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QList<Range>>("ranges");
    QTest::newRow("every occurrence, any case") << "Abc abc ABC"
                                                << "abc" << QList<Range>{{0, 3}, {4, 3}, {8, 3}};
    QTest::newRow("full-width text") << "ＸＡＢＣ"
                                     << "abc" << QList<Range>{{1, 3}};
    QTest::newRow("half-width voiced marks: two characters each") << "xｶﾞｷﾞy"
                                                                  << "ガギ" << QList<Range>{{1, 4}};
    QTest::newRow("half-width, second of two") << "xｶﾞｷﾞy"
                                               << "ギ" << QList<Range>{{3, 2}};
    QTest::newRow("half-width, a plain letter after") << "ｶﾞｽ"
                                                      << "ス" << QList<Range>{{2, 1}};
    // "㌔" folds to two characters. A match on either half marks the whole shown character, so "キ"
    // gives {0, 1}, and "ログ" spans "㌔" and "グ", giving {0, 2}.
    QTest::newRow("one character folding to two: half of it") << "㌔グラム"
                                                              << "キ" << QList<Range>{{0, 1}};
    QTest::newRow("one character folding to two, and the next") << "㌔グラム"
                                                                << "ログ" << QList<Range>{{0, 2}};
    // "ｶﾞｶﾞ" folds to two characters but spans four units, so "日" maps back to 4 and not to 2.
    QTest::newRow("after text that folds shorter") << "ｶﾞｶﾞ日本"
                                                   << "日" << QList<Range>{{4, 1}};
    // The ranges of all words come in text order: 日 at 0, then note at 4.
    QTest::newRow("several words") << "日本語のnote"
                                   << "note 日" << QList<Range>{{0, 1}, {4, 4}};
    // Overlapping or touching ranges merge into one. "abc" and "bcd" give {0, 4}. "ab" found at 0
    // and at 2 gives {0, 4}. "aa" found at 0 and at 1 gives {0, 3}.
    QTest::newRow("overlapping words merged") << "abcd"
                                              << "abc bcd" << QList<Range>{{0, 4}};
    QTest::newRow("touching matches merged") << "abab"
                                             << "ab" << QList<Range>{{0, 4}};
    QTest::newRow("overlapping occurrences") << "aaa"
                                             << "aa" << QList<Range>{{0, 3}};
    // A character outside the basic plane is a surrogate pair of two units, so "野" starts at 2 and
    // "𠮷" itself is {1, 2}.
    QTest::newRow("outside the basic plane") << "𠮷野家"
                                             << "野" << QList<Range>{{2, 1}};
    QTest::newRow("a surrogate pair whole") << "a𠮷b"
                                            << "𠮷" << QList<Range>{{1, 2}};
    // "e" plus a combining acute folds to "é", and its range covers both units, {0, 2}. The
    // precomposed "é" at 3 is one unit.
    QTest::newRow("combining mark joins its letter") << "e\u0301t\u00e9"
                                                     << "\u00e9" << QList<Range>{{0, 2}, {3, 1}};
    QTest::newRow("a tab in the post") << "noon\t18"
                                       << "18" << QList<Range>{{5, 2}};
    // Unlike Matches, MatchRanges does not need every word: a missing word still lets the other
    // words be marked. No words, or empty text, gives no ranges.
    QTest::newRow("no match") << "abc"
                              << "x" << QList<Range>();
    QTest::newRow("one word missing still marks the other") << "abc"
                                                            << "a x" << QList<Range>{{0, 1}};
    QTest::newRow("blanks only") << "abc"
                                 << "  " << QList<Range>();
    QTest::newRow("empty text") << ""
                                << "a" << QList<Range>();
    QTest::newRow("tag: whole tags only") << "#todolist #todo"
                                          << "#todo" << QList<Range>{{10, 5}};
    QTest::newRow("tag: full-width in the text") << "a ＃ＴＯＤＯ."
                                                 << "#todo" << QList<Range>{{2, 5}};
    // The tag "#ab" gives {0, 3}. The "b" inside it falls within that range, so the plain word "b"
    // adds only {5, 1}, from the second "ab".
    QTest::newRow("tag and a word") << "#ab ab"
                                    << "#ab b" << QList<Range>{{0, 3}, {5, 1}};
}

void tst_RowFilter::matchRanges_tagEndsWithItsLine()
{
    // Two words: the tag "#仕事" and the plain word "資料".
    const QStringList words = rowfilter::Words(QStringLiteral("#仕事 資料"));
    // The text joins the lines without a break; the tag ends with its line all the same.
    QCOMPARE(rowfilter::MatchRanges(QStringLiteral("メモ #仕事資料は#仕事"), words,
                                    QStringLiteral("メモ #仕事\n資料は\n#仕事")),
             (QList<Range>{{3, 5}, {9, 3}}));
    // Read as one line, the first tag is #仕事資料は.
    QCOMPARE(rowfilter::MatchRanges(QStringLiteral("メモ #仕事資料は#仕事"), words), (QList<Range>{{6, 2}}));
}

void tst_RowFilter::matchRanges()
{
    QFETCH(QString, text);
    QFETCH(QString, filter);
    // Without line text, tags end wherever the single line parses them.
    QTEST(rowfilter::MatchRanges(text, rowfilter::Words(filter)), "ranges");
}

// Supplies main() without a GUI; the .moc include builds the Q_OBJECT class declared in this file.
QTEST_GUILESS_MAIN(tst_RowFilter)
#include "tst_rowfilter.moc"
