// Tags in a note's text: #仕事 or ＃仕事 groups posts without folders. A tag starts with # or ＃
// at the start of the text or after a character that cannot end a word, an address or an
// entity (a letter, digit, _, /, & or #), and runs over letters of any script, digits, _, ー,
// ・ and 々; digits alone (item #1) are no tag. Tags compare as the viewer's filter compares
// texts: after NFKC and case folding.
#pragma once

#include "links.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace tags {

// The tags of a text in order, each from its sign to its last character. A run in the same form
// as a link, so that a card draws and hits both alike; a # inside a link is never a tag.
QList<links::Link> Find(const QString &text);
// The names of the text's tags, without their sign and folded, each once, in order.
QStringList Names(const QString &text);
// Whether the whole text is one tag, as a filter word such as #todo is.
bool IsTag(const QString &text);

// A tag of the posts in view and how many posts carry it.
struct Count
{
    QString name;
    qsizetype posts = 0;
    friend bool operator==(const Count &, const Count &) = default;
};
// The tags of many posts (each post's Names), the commonest first, then by name.
QList<Count> Tally(const QList<QStringList> &postNames);
// "#name (N)", as the viewer lists a tag.
QString CountText(const Count &count);

} // namespace tags
