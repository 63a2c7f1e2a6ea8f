#include "links.h"

#include <QStringView>

#include <array>

namespace {

constexpr std::array<QStringView, 4> Schemes = {u"http://", u"https://", u"mailto:", u"file://"};

// Characters that never belong to an address: around it in Japanese text they quote or end it.
constexpr QStringView Stops = u"\"<>`「」『』【】〈〉《》〔〕（）［］｛｝、。，．！？：；…・“”‘’";

// A scheme straight after Japanese text (詳細はhttps://…) starts a link; one inside a Latin word
// or a number (xhttp://, 1https://) does not.
bool continuesWord(QChar c)
{
    return c.isDigit() || (c.isLetter() && c.script() == QChar::Script_Latin);
}

bool endsSentence(QChar c)
{
    return QStringView(u".,;:!?'").contains(c);
}

// How many characters of the text from start a scheme takes, or 0 where none starts.
qsizetype schemeAt(const QString &text, qsizetype start)
{
    for (QStringView scheme : Schemes) {
        if (QStringView(text).sliced(start).startsWith(scheme, Qt::CaseInsensitive))
            return scheme.size();
    }
    return 0;
}

// Where the address that starts at start ends: the first character it cannot hold, with
// unopened closing brackets and the punctuation of the sentence around it left out.
qsizetype addressEnd(const QString &text, qsizetype start)
{
    int parens = 0;
    int squares = 0;
    qsizetype end = start;
    for (; end < text.size(); ++end) {
        const QChar c = text.at(end);
        if (c.isSpace() || c.category() == QChar::Other_Control || Stops.contains(c))
            break;
        if (c == u'(') {
            ++parens;
        } else if (c == u')') {
            if (parens == 0)
                break;
            --parens;
        } else if (c == u'[') {
            ++squares;
        } else if (c == u']') {
            if (squares == 0)
                break;
            --squares;
        } else if (c == u'{' || c == u'}') {
            break;
        }
    }
    while (end > start && endsSentence(text.at(end - 1)))
        --end;
    return end;
}

} // namespace

namespace links {

QList<Link> Find(const QString &text)
{
    QList<Link> found;
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype scheme = (i == 0 || !continuesWord(text.at(i - 1))) ? schemeAt(text, i) : 0;
        if (scheme == 0) {
            ++i;
            continue;
        }
        const qsizetype end = addressEnd(text, i + scheme);
        if (end == i + scheme) {
            i += scheme;
            continue;
        }
        found.append({i, end - i});
        i = end;
    }
    return found;
}

Link At(const QList<Link> &links, qsizetype position)
{
    for (const Link &link : links) {
        if (position >= link.start && position < link.start + link.length)
            return link;
    }
    return {};
}

} // namespace links
