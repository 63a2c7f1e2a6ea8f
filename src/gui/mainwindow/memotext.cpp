/*
 * Turns a QPlainTextEdit's document into the LF-separated text the program stores, and keeps the
 * memo in WrapAnywhere while a line exceeds MaxWordWrappedLine. SetText decides from the incoming
 * string before setting it; FollowLongLines rechecks on each contents change.
 */
#include "memotext.h"

#include <QPlainTextEdit>
#include <QTextBlock>

namespace memotext {

namespace {

bool hasLongLine(QStringView text)
{
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = start;
        while (end < text.size() && text.at(end) != u'\n' && text.at(end) != u'\r' &&
               text.at(end) != QChar::LineSeparator && text.at(end) != QChar::ParagraphSeparator)
            ++end;
        // With the limit at 10000, a line of exactly 10000 characters keeps word wrapping; one of
        // 10001 does not.
        if (end - start > MaxWordWrappedLine)
            return true;
        start = end + 1;
    }
    return false;
}

bool hasLongBlock(const QTextDocument *document)
{
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        // A block's length counts its closing separator, hence the +1, holding blocks to the same
        // limit as hasLongLine's lines.
        if (block.length() > MaxWordWrappedLine + 1)
            return true;
    }
    return false;
}

void wrapFor(QPlainTextEdit *memo, bool hasLongLine)
{
    const auto mode = hasLongLine ? QTextOption::WrapAnywhere : QTextOption::WrapAtWordBoundaryOrAnywhere;
    if (memo->wordWrapMode() != mode)
        memo->setWordWrapMode(mode);
}

} // namespace

QString Text(const QPlainTextEdit *memo)
{
    // toPlainText() would turn no-break spaces into plain ones.
    QString text = memo->document()->toRawText();
    for (QChar &c : text) {
        if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator)
            c = u'\n';
    }
    return text;
}

QStringList Lines(const QPlainTextEdit *memo)
{
    const QString text = Text(memo);
    return text.isEmpty() ? QStringList() : text.split(u'\n');
}

void SetText(QPlainTextEdit *memo, const QString &text)
{
    // Decided before the text goes in: the memo lays a line out as soon as it has it.
    wrapFor(memo, hasLongLine(text));
    memo->setPlainText(text);
}

void FollowLongLines(QPlainTextEdit *memo)
{
    QObject::connect(memo->document(), &QTextDocument::contentsChange, memo, [memo](int position, int, int added) {
        const QTextDocument *document = memo->document();
        // Only in WrapAnywhere can a deletion bring every line back under the limit, so the whole
        // document is rescanned.
        if (memo->wordWrapMode() == QTextOption::WrapAnywhere) {
            wrapFor(memo, hasLongBlock(document));
            return;
        }
        // Blocks from the one holding position up to position + added cover what was inserted; a
        // long block elsewhere would already have switched the mode.
        for (QTextBlock block = document->findBlock(position); block.isValid() && block.position() <= position + added;
             block = block.next()) {
            if (block.length() > MaxWordWrappedLine + 1) {
                wrapFor(memo, true);
                return;
            }
        }
    });
}

} // namespace memotext
