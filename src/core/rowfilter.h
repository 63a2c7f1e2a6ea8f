// The viewer's filter: texts compared after NFKC normalisation and case folding, so full- and
// half-width forms and upper and lower case match each other, while hiragana and katakana stay
// apart. A filter is a list of words; a text matches when it holds every one of them. A word
// that is a tag (#todo) matches whole tags only: not a post tagged only #todolist.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace rowfilter {

// A run of a text, in UTF-16 code units of that text.
struct Range
{
    qsizetype start = 0;
    qsizetype length = 0;
    friend bool operator==(const Range &, const Range &) = default;
};

// NFKC, then case folding. A text that folding leaves alone comes back sharing its data, so a
// viewer that keeps both holds it once.
QString Fold(const QString &text);
// The folded words of a filter, split at blanks (space, ideographic space, tab); none when the
// filter holds blanks only.
QStringList Words(const QString &filter);
// Whether a folded text with the given tags (tags::Names of the text) holds every word. No
// words: every text matches.
bool Matches(const QString &foldedText, const QStringList &words, const QStringList &tagNames);
// Where the words occur in text itself (not in its folded form, whose length may differ),
// ascending, overlapping and touching runs merged. A tag word marks the whole tags it matches,
// found in lines: the text's lines joined by LF, where the text joins them without a break.
QList<Range> MatchRanges(const QString &text, const QStringList &words, const QString &lines = QString());

} // namespace rowfilter
