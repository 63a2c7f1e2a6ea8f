#include "rowfilter.h"

#include "tags.h"

#include <algorithm>
#include <utility>

namespace rowfilter {

namespace {

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\u3000' || c == u'\t';
}

// Characters that NFKC never joins to the character before them and that folding leaves as they
// are: most of a Japanese or English note. They spare a normalisation each.
bool isPlainStarter(char32_t c)
{
    return (c < 0x80 && !(c >= u'A' && c <= u'Z')) || (c >= 0x3041 && c <= 0x3096) || (c >= 0x30A1 && c <= 0x30FA) ||
           (c >= 0x4E00 && c <= 0x9FFF);
}

// A text folded piece by piece, each piece as short as NFKC allows: a character with the marks
// and half-width sound marks that join it. A piece is folded as a whole, so a run of the folded
// text maps back to whole pieces of the text itself.
struct Pieces
{
    QString folded;
    QList<qsizetype> foldedStart; // where each piece starts in the folded text
    QList<qsizetype> start;       // where each piece starts in the text, and its end last
};

Pieces foldInPieces(const QString &text)
{
    Pieces pieces;
    qsizetype pieceStart = 0;
    QString pieceFold;
    const auto closePiece = [&] {
        pieces.start.append(pieceStart);
        pieces.foldedStart.append(pieces.folded.size());
        pieces.folded += pieceFold;
    };
    for (qsizetype i = 0; i < text.size();) {
        const bool pair = text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
        const qsizetype length = pair ? 2 : 1;
        const char32_t c = pair ? QChar::surrogateToUcs4(text.at(i), text.at(i + 1)) : text.at(i).unicode();
        const QString ch = text.mid(i, length);
        if (i == pieceStart) {
            pieceFold = isPlainStarter(c) ? ch : Fold(ch);
        } else if (isPlainStarter(c)) {
            closePiece();
            pieceStart = i;
            pieceFold = ch;
        } else {
            // A mark always joins; a starter joins when folding the two together differs from
            // folding them apart (ｶ followed by ﾞ folds to ガ).
            const QString joined = Fold(text.mid(pieceStart, i + length - pieceStart));
            const QString alone = QChar::combiningClass(c) == 0 ? Fold(ch) : QString();
            if (!alone.isEmpty() && joined == pieceFold + alone) {
                closePiece();
                pieceStart = i;
                pieceFold = alone;
            } else {
                pieceFold = joined;
            }
        }
        i += length;
    }
    if (!text.isEmpty())
        closePiece();
    pieces.start.append(text.size());
    return pieces;
}

qsizetype pieceAt(const Pieces &pieces, qsizetype foldedIndex)
{
    return std::upper_bound(pieces.foldedStart.cbegin(), pieces.foldedStart.cend(), foldedIndex) -
           pieces.foldedStart.cbegin() - 1;
}

} // namespace

QString Fold(const QString &text)
{
    const QString folded = text.normalized(QString::NormalizationForm_KC).toCaseFolded();
    return folded == text ? text : folded;
}

QStringList Words(const QString &filter)
{
    QStringList words;
    qsizetype wordStart = 0;
    for (qsizetype i = 0; i <= filter.size(); ++i) {
        if (i < filter.size() && !isBlank(filter.at(i)))
            continue;
        if (i > wordStart)
            words.append(Fold(filter.mid(wordStart, i - wordStart)));
        wordStart = i + 1;
    }
    return words;
}

bool Matches(const QString &foldedText, const QStringList &words, const QStringList &tagNames)
{
    return std::all_of(words.cbegin(), words.cend(), [&](const QString &word) {
        // The cheap test first: nearly every word starts with something else.
        if (word.startsWith(u'#') && tags::IsTag(word))
            return tagNames.contains(QStringView(word).sliced(1));
        return foldedText.contains(word);
    });
}

QList<Range> MatchRanges(const QString &text, const QStringList &words, const QString &lines)
{
    if (text.isEmpty() || words.isEmpty())
        return {};
    const Pieces pieces = foldInPieces(text);
    // A tag ends with its line, so tags are looked for in the lines and placed in the text, which
    // has one character less for each line break before them.
    const QString &lined = lines.isNull() ? text : lines;
    QList<links::Link> lineTags;
    bool tagsFound = false;
    QList<Range> found;
    for (const QString &word : words) {
        if (word.startsWith(u'#') && tags::IsTag(word)) {
            if (!std::exchange(tagsFound, true))
                lineTags = tags::Find(lined);
            for (const links::Link &tag : std::as_const(lineTags)) {
                if (Fold(lined.mid(tag.start + 1, tag.length - 1)) == QStringView(word).sliced(1))
                    found.append({tag.start - QStringView(lined).first(tag.start).count(u'\n'), tag.length});
            }
            continue;
        }
        for (qsizetype at = pieces.folded.indexOf(word); at >= 0; at = pieces.folded.indexOf(word, at + 1)) {
            const qsizetype start = pieces.start.at(pieceAt(pieces, at));
            const qsizetype end = pieces.start.at(pieceAt(pieces, at + word.size() - 1) + 1);
            found.append({start, end - start});
        }
    }
    std::sort(found.begin(), found.end(), [](const Range &a, const Range &b) { return a.start < b.start; });
    QList<Range> merged;
    for (const Range &range : std::as_const(found)) {
        if (!merged.isEmpty() && range.start <= merged.last().start + merged.last().length)
            merged.last().length = std::max(merged.last().length, range.start + range.length - merged.last().start);
        else
            merged.append(range);
    }
    return merged;
}

} // namespace rowfilter
