// Where a note's text holds a web address, a mail address or a file address, so that the card can
// show it as a link. The text itself never changes.
#pragma once

#include <QList>
#include <QString>

namespace links {

struct Link
{
    qsizetype start = 0;
    qsizetype length = 0;
    friend bool operator==(const Link &, const Link &) = default;
};

// The links of a text, in order. A link starts with http://, https://, mailto: or file:// (in
// any case) where no Latin letter or digit comes right before it (Japanese text may), and ends
// before a blank (a full-width one too), a quote or angle bracket, a closing bracket it did not
// open, or Japanese punctuation such as 」、。; punctuation that only ends a sentence (.,;:!?) is
// not part of it. A scheme with nothing after it is no link.
QList<Link> Find(const QString &text);

// The link of the text that holds the position, or none (length 0).
Link At(const QList<Link> &links, qsizetype position);

} // namespace links
