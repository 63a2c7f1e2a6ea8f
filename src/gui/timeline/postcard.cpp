#include "postcard.h"

#include "cardaccessible.h"
#include "cardheight.h"
#include "cardkeys.h"
#include "palettes.h"
#include "tags.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QLabel>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTextLayout>
#include <QUrl>

#include <utility>

namespace {

// Words wrap at their boundaries, and a word longer than the label (a URL, say) breaks inside,
// so no text ever runs past the card's edge.
QList<int> wrapAt(const QString &text, const QFont &font, qreal width)
{
    QTextLayout layout(text, font);
    QTextOption option(Qt::AlignLeft | Qt::AlignTop);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QList<int> rows;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        rows.append(line.textLength());
    }
    layout.endLayout();
    return rows;
}

// One screen line of the text, laid out on its own with its top at the given height, the links
// among it in the link format. Colour and underline leave every advance as it was, so the
// lines break where the fit broke them.
void layRow(QTextLayout &layout, const QFont &font, qreal width, qreal top,
            const QList<QTextLayout::FormatRange> &formats = {})
{
    layout.setFont(font);
    QTextOption option(Qt::AlignLeft | Qt::AlignTop);
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.setFormats(formats);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (line.isValid()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, top));
    }
    layout.endLayout();
}

// Goes through the screen lines from the top down, as the fit broke them: visit(line index,
// start in the line, length, top) until it returns false.
template<typename Visit> void forEachRow(const PostCard::ShownText &shown, qreal lineSpacing, Visit visit)
{
    qreal top = 0;
    for (qsizetype i = 0; i < shown.lines.size(); ++i) {
        const QList<int> &rows = shown.rows.at(i);
        if (rows.isEmpty()) {
            if (!visit(i, 0, shown.lines.at(i).size(), top))
                return;
            top += lineSpacing;
            continue;
        }
        qsizetype start = 0;
        for (int length : rows) {
            if (!visit(i, start, length, top))
                return;
            start += length;
            top += lineSpacing;
        }
    }
}

// The parts of the links that fall on the screen line from start, of the given length.
QList<QTextLayout::FormatRange> linkFormats(const QList<links::Link> &found, qsizetype start, qsizetype length,
                                            const QColor &colour)
{
    QList<QTextLayout::FormatRange> formats;
    for (const links::Link &link : found) {
        const qsizetype from = std::max(link.start, start);
        const qsizetype to = std::min(link.start + link.length, start + length);
        if (from >= to)
            continue;
        QTextLayout::FormatRange range;
        range.start = int(from - start);
        range.length = int(to - from);
        range.format.setForeground(colour);
        range.format.setFontUnderline(true);
        formats.append(range);
    }
    return formats;
}

// The post's text, drawn screen line by screen line as the card's fit broke it. It is a plain
// label to everyone else: its text is the whole post.
class CardTextLabel : public QLabel
{
public:
    CardTextLabel(const PostCard::ShownText *shown, QWidget *parent) : QLabel(parent), m_shown(shown) {}

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::WindowText));
        const QColor linkColour = palette().color(QPalette::Link);
        const QColor tagColour = palettes::TagColour(palette());
        const qreal bottom = event->rect().bottom();
        forEachRow(*m_shown, fontMetrics().lineSpacing(),
                   [&](qsizetype i, qsizetype start, qsizetype length, qreal top) {
                       if (top > bottom)
                           return false;
                       QTextLayout layout(m_shown->lines.at(i).mid(start, length));
                       const QList<QTextLayout::FormatRange> formats =
                           linkFormats(m_shown->links.at(i), start, length, linkColour) +
                           linkFormats(m_shown->tags.at(i), start, length, tagColour);
                       layRow(layout, font(), width(), top, formats);
                       layout.draw(&painter, QPointF(0, 0));
                       return true;
                   });
    }

private:
    const PostCard::ShownText *m_shown;
};

// The lines a card shows of a text and the width of each on one line; not yet broken.
PostCard::ShownText measured(const QStringList &lines, const QFont &font)
{
    PostCard::ShownText shown;
    shown.lines = cardheight::ShownLines(lines);
    const QFontMetricsF metrics(font);
    shown.widths.reserve(shown.lines.size());
    for (const QString &line : std::as_const(shown.lines))
        shown.widths.append(metrics.horizontalAdvance(line));
    shown.rows = QList<QList<int>>(shown.lines.size());
    return shown;
}

} // namespace

PostCard::PostCard(const QString &postId, const QString &text, const QString &dateText, QWidget *parent)
    : QFrame(parent), m_postId(postId)
{
    setObjectName(QStringLiteral("Pnl_Post_") + postId);

    // Neither label takes the pointer: pointing at a card's text reaches the card.
    m_textLabel = new CardTextLabel(&m_shown, this);
    m_textLabel->setObjectName(QStringLiteral("Lbl_Post_") + postId);
    m_textLabel->setWordWrap(true);
    m_textLabel->setTextFormat(Qt::PlainText);
    m_textLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_textLabel->setAttribute(Qt::WA_TransparentForMouseEvents);

    m_dateLabel = new QLabel(dateText, this);
    m_dateLabel->setObjectName(QStringLiteral("Lbl_Post_Date_") + postId);
    m_dateLabel->setTextFormat(Qt::PlainText);
    m_dateLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    QFont dateFont = m_textLabel->font();
    if (dateFont.pointSizeF() > 1)
        dateFont.setPointSizeF(dateFont.pointSizeF() - 1);
    m_dateLabel->setFont(dateFont);
    m_dateLabelHeight = cardheight::DateLabelHeightFor(QFontMetrics(dateFont).lineSpacing());
    m_dateLabel->setForegroundRole(QPalette::PlaceholderText);

    // Keys act on the focused card, and a pointer over a link shows a hand.
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    showText(text);
}

QString PostCard::text() const
{
    return m_textLabel->text();
}

float PostCard::lineHeight() const
{
    return float(QFontMetrics(m_textLabel->font()).lineSpacing());
}

QRect PostCard::textRect() const
{
    return QRect(cardheight::Padding, cardheight::Padding, cardheight::TextLabelWidth(width()),
                 cardheight::TextLabelHeight(height(), m_dateLabelHeight));
}

// A screen reader names the card by its first line and describes it by its whole text.
void PostCard::setText(const QString &text)
{
    const QString before = this->text();
    showText(text);
    if (this->text() != before) {
        cardaccessible::Announce(this, QAccessible::NameChanged);
        cardaccessible::Announce(this, QAccessible::DescriptionChanged);
    }
}

void PostCard::showText(const QString &text)
{
    const QStringList lines = cardheight::CardLines(text);
    m_textLabel->setText(lines.join(u'\n'));
    m_shown = measured(lines, m_textLabel->font());
    m_shown.links.reserve(m_shown.lines.size());
    m_shown.tags.reserve(m_shown.lines.size());
    for (const QString &line : std::as_const(m_shown.lines)) {
        m_shown.links.append(links::Find(line));
        m_shown.tags.append(tags::Find(line));
    }
    m_textLabel->update();
}

void PostCard::fitToWidth(int cardWidth)
{
    setFixedHeight(fittedHeight(m_shown, cardWidth));
    m_textLabel->update();
}

int PostCard::heightFor(const QString &text, int cardWidth) const
{
    ShownText shown = measured(cardheight::CardLines(text), m_textLabel->font());
    return fittedHeight(shown, cardWidth);
}

// Breaks the lines wider than the label into screen lines and gives the card's height for them.
int PostCard::fittedHeight(ShownText &shown, int cardWidth) const
{
    const qreal labelWidth = cardheight::TextLabelWidth(cardWidth);
    int count = 0;
    for (qsizetype i = 0; i < shown.lines.size(); ++i) {
        int lines = cardheight::RuleLines(shown.widths.at(i), labelWidth);
        QList<int> &rows = shown.rows[i];
        rows.clear();
        // Only a line at least as wide as the label wraps; wrapping at word boundaries may need
        // more lines than the rule counts.
        if (lines > 1 && labelWidth > 0) {
            rows = wrapAt(shown.lines.at(i), m_textLabel->font(), labelWidth);
            lines = std::max(lines, int(rows.size()));
        }
        count += lines;
    }
    return cardheight::CardHeight(count, lineHeight(), m_dateLabelHeight);
}

// The labels are placed by hand: a layout would ask the text label to wrap its text again on
// every pass, although the card's height is already known.
void PostCard::resizeEvent(QResizeEvent *)
{
    const QRect text = textRect();
    m_textLabel->setGeometry(text);
    m_dateLabel->setGeometry(text.x(), text.bottom() + 1, text.width(), m_dateLabelHeight);
}

QString PostCard::linkAt(const QPoint &pos) const
{
    if (m_textLabel->isHidden() || !m_textLabel->geometry().contains(pos))
        return {};
    const QPointF inLabel = pos - m_textLabel->pos();
    QString found;
    forEachRow(m_shown, m_textLabel->fontMetrics().lineSpacing(),
               [&](qsizetype i, qsizetype start, qsizetype length, qreal top) {
                   if (inLabel.y() >= top + m_textLabel->fontMetrics().lineSpacing())
                       return true;
                   if (inLabel.y() < top)
                       return false;
                   QTextLayout layout(m_shown.lines.at(i).mid(start, length));
                   layRow(layout, m_textLabel->font(), m_textLabel->width(), 0);
                   const QTextLine line = layout.lineAt(0);
                   if (inLabel.x() >= line.naturalTextWidth())
                       return false;
                   const int cursor = line.xToCursor(inLabel.x(), QTextLine::CursorOnCharacter);
                   links::Link link = links::At(m_shown.links.at(i), start + cursor);
                   if (link.length == 0)
                       link = links::At(m_shown.tags.at(i), start + cursor);
                   found = m_shown.lines.at(i).mid(link.start, link.length);
                   return false;
               });
    return found;
}

bool PostCard::event(QEvent *event)
{
    // The card's own keys come before any shortcut of the window; a key the edit memo on the card
    // leaves alone is not the card's.
    if (event->type() == QEvent::ShortcutOverride && hasFocus() &&
        cardkeys::Of(static_cast<QKeyEvent *>(event)) != cardkeys::Action::None) {
        event->accept();
        return true;
    }
    return QFrame::event(event);
}

void PostCard::enterEvent(QEnterEvent *event)
{
    emit entered(this);
    QFrame::enterEvent(event);
}

void PostCard::leaveEvent(QEvent *event)
{
    emit left(this);
    QFrame::leaveEvent(event);
}

void PostCard::mousePressEvent(QMouseEvent *event)
{
    m_pressedLink = event->button() == Qt::LeftButton ? linkAt(event->position().toPoint()) : QString();
    emit entered(this);
    QFrame::mousePressEvent(event);
}

void PostCard::mouseReleaseEvent(QMouseEvent *event)
{
    const QString link = std::exchange(m_pressedLink, QString());
    if (event->button() == Qt::LeftButton && !link.isEmpty() && linkAt(event->position().toPoint()) == link)
        emit linkActivated(QUrl(link));
    QFrame::mouseReleaseEvent(event);
}

void PostCard::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The first click has opened the link; a double-click edits only off the links.
    m_pressedLink.clear();
    if (linkAt(event->position().toPoint()).isEmpty())
        emit doubleClicked(this);
    // Not the base class's: it would take the second click for a new press.
    event->ignore();
}

void PostCard::contextMenuEvent(QContextMenuEvent *event)
{
    emit menuRequested(this, event->globalPos(),
                       event->reason() == QContextMenuEvent::Mouse ? linkAt(event->pos()) : QString());
    event->accept();
}

// Keys that reach the card from the edit memo on it are not the card's.
void PostCard::keyPressEvent(QKeyEvent *event)
{
    if (!hasFocus()) {
        QFrame::keyPressEvent(event);
        return;
    }
    switch (cardkeys::Of(event)) {
    case cardkeys::Action::None:
        QFrame::keyPressEvent(event);
        return;
    case cardkeys::Action::Edit:
        emit editRequested(this);
        break;
    case cardkeys::Action::Delete:
        emit deleteRequested(this);
        break;
    case cardkeys::Action::Copy:
        emit copyRequested(this);
        break;
    case cardkeys::Action::Menu:
        emit menuRequested(this, mapToGlobal(QPoint(cardheight::Padding, cardheight::Padding)), QString());
        break;
    case cardkeys::Action::Previous:
        emit stepRequested(this, false);
        break;
    case cardkeys::Action::Next:
        emit stepRequested(this, true);
        break;
    }
    event->accept();
}

void PostCard::mouseMoveEvent(QMouseEvent *event)
{
    if (linkAt(event->position().toPoint()).isEmpty())
        unsetCursor();
    else
        setCursor(Qt::PointingHandCursor);
    QFrame::mouseMoveEvent(event);
}

void PostCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(palettes::CardBorder(palette()));
    painter.setBrush(palette().color(QPalette::Base));
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    // The keyboard's card: a frame in the selection colour just inside the border.
    if (hasFocus()) {
        painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5), 3, 3);
    }
}
