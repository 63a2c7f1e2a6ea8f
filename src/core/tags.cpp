/*
 * Scans the text for tags: Find walks it once, starting a tag at each sign that no blocking
 * character precedes, measuring the name with nameEnd, then dropping any tag that overlaps a link
 * from links::Find. Names, IsTag and Tally all build on Find. Names folds each name with
 * rowfilter::Fold and keeps the first of equal names. Tally counts how many of the given lists
 * carry each name.
 */
#include "tags.h"

#include "rowfilter.h"

#include <QHash>

#include <algorithm>

namespace tags {

namespace {

bool isSign(char32_t c)
{
    return c == u'#' || c == U'＃';
}

// ･ is the half-width ・, which folding turns into it.
bool isJoiner(char32_t c)
{
    return c == U'・' || c == U'･';
}

bool isTagCharacter(char32_t c)
{
    return QChar::isLetterOrNumber(c) || QChar::isMark(c) || c == u'_' || c == U'ー' || c == U'々' || isJoiner(c);
}

// What comes before a sign that starts no tag: the end of a word (a#b), a path or fragment of an
// address (/#/), an entity (&#123;) or another sign (##).
bool blocksTag(char32_t c)
{
    return QChar::isLetterOrNumber(c) || QChar::isMark(c) || c == u'_' || c == u'/' || c == u'&' || isSign(c);
}

char32_t codePointAt(const QString &text, qsizetype i)
{
    if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
        return QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
    return text.at(i).unicode();
}

char32_t codePointBefore(const QString &text, qsizetype i)
{
    // Callers pass i > 0, so text.at(i - 1) is in range; i >= 2 guards only the lookback for a
    // high surrogate.
    if (text.at(i - 1).isLowSurrogate() && i >= 2 && text.at(i - 2).isHighSurrogate())
        return QChar::surrogateToUcs4(text.at(i - 2), text.at(i - 1));
    return text.at(i - 1).unicode();
}

qsizetype widthOf(char32_t c)
{
    return QChar::requiresSurrogates(c) ? 2 : 1;
}

// Where the name that follows a sign at start ends, with the ・ that only separate it from
// what follows left out; start + 1 when no tag starts there.
qsizetype nameEnd(const QString &text, qsizetype start)
{
    // Example "#ab・・ x" with start 0: a and b move lastKept to 3, the two ・ move end to 5 but not
    // lastKept, the space stops the loop, and 3 is returned, giving "#ab".
    qsizetype end = start + 1;
    qsizetype lastKept = end;
    bool onlyNumbers = true;
    while (end < text.size()) {
        const char32_t c = codePointAt(text, end);
        if (!isTagCharacter(c))
            break;
        end += widthOf(c);
        if (!isJoiner(c)) {
            lastKept = end;
            onlyNumbers = onlyNumbers && (QChar::isNumber(c) || QChar::isMark(c));
        }
    }
    // Digits and marks alone, or joiners alone, start no tag: "#12" and "#・" both give start + 1.
    return onlyNumbers ? start + 1 : lastKept;
}

} // namespace

QList<links::Link> Find(const QString &text)
{
    QList<links::Link> found;
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text.at(i);
        // Both signs are single UTF-16 units, so checking one QChar is enough.
        if (!isSign(c.unicode()) || (i > 0 && blocksTag(codePointBefore(text, i)))) {
            ++i;
            continue;
        }
        const qsizetype end = nameEnd(text, i);
        if (end > i + 1)
            found.append({i, end - i});
        // When no tag starts, end is i + 1, so the scan moves on one unit. After a tag, the scan
        // resumes at its last kept character, and trailing ・ are skipped as ordinary text.
        i = end;
    }
    // With no tags, links::Find is never called.
    if (found.isEmpty())
        return found;
    const QList<links::Link> addresses = links::Find(text);
    found.removeIf([&addresses](const links::Link &tag) {
        return std::any_of(addresses.cbegin(), addresses.cend(), [&tag](const links::Link &link) {
            // Half-open ranges overlap: a tag at [5,9) and a link at [0,6) overlap because 5 < 6
            // and 0 < 9.
            return tag.start < link.start + link.length && link.start < tag.start + tag.length;
        });
    });
    return found;
}

QStringList Names(const QString &text)
{
    QStringList names;
    for (const links::Link &tag : Find(text)) {
        const QString name = rowfilter::Fold(text.mid(tag.start + 1, tag.length - 1));
        if (!names.contains(name))
            names.append(name);
    }
    return names;
}

bool IsTag(const QString &text)
{
    const QList<links::Link> found = Find(text);
    return found.size() == 1 && found.first().start == 0 && found.first().length == text.size();
}

QList<Count> Tally(const QList<QStringList> &postNames)
{
    QHash<QString, qsizetype> posts;
    for (const QStringList &names : postNames) {
        for (const QString &name : names)
            ++posts[name];
    }
    QList<Count> counts;
    counts.reserve(posts.size());
    for (auto it = posts.cbegin(); it != posts.cend(); ++it)
        counts.append({it.key(), it.value()});
    // QHash order is arbitrary, so sorting fixes the output: counts {a:2, b:3, c:2} give b, a, c.
    std::sort(counts.begin(), counts.end(),
              [](const Count &a, const Count &b) { return a.posts != b.posts ? a.posts > b.posts : a.name < b.name; });
    return counts;
}

QString CountText(const Count &count)
{
    return QStringLiteral("#%1 (%2)").arg(count.name).arg(count.posts);
}

} // namespace tags
