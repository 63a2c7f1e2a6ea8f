#include "PostCard.h"

#include "cardheight.h"
#include "palettes.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QTextLayout>

namespace {

// Words wrap at their boundaries, and a word longer than the label (a URL, say) breaks inside,
// so no text ever runs past the card's edge.
QTextOption wrapOption()
{
    QTextOption option(Qt::AlignLeft | Qt::AlignTop);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    return option;
}

// Lays one text line out at the given width; returns the number of screen lines it takes.
int layOut(QTextLayout &layout, qreal width, qreal top, qreal lineSpacing)
{
    layout.setTextOption(wrapOption());
    layout.beginLayout();
    int lines = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, top + lines * lineSpacing));
        ++lines;
    }
    layout.endLayout();
    return std::max(lines, 1);
}

// The post's text, drawn line by line with the wrapping the card's height is counted with.
// It is a plain label to everyone else: its text is the whole post.
class CardTextLabel : public QLabel
{
public:
    CardTextLabel(const QStringList *shownLines, QWidget *parent) : QLabel(parent), m_shownLines(shownLines) {}

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::WindowText));
        const qreal lineSpacing = fontMetrics().lineSpacing();
        const qreal bottom = event->rect().bottom();
        qreal top = 0;
        for (const QString &line : *m_shownLines) {
            if (top > bottom)
                break;
            QTextLayout layout(line, font());
            top += layOut(layout, width(), top, lineSpacing) * lineSpacing;
            layout.draw(&painter, QPointF(0, 0));
        }
    }

private:
    const QStringList *m_shownLines;
};

} // namespace

PostCard::PostCard(const QString &postId, const QString &text, const QString &dateText, QWidget *parent)
    : QFrame(parent), m_postId(postId)
{
    setObjectName(QStringLiteral("Pnl_Post_") + postId);

    // Neither label takes the pointer: pointing at a card's text reaches the card.
    m_textLabel = new CardTextLabel(&m_shownLines, this);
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

    setText(text);
}

QString PostCard::text() const
{
    return m_textLabel->text();
}

void PostCard::setText(const QString &text)
{
    const QStringList lines = cardheight::CardLines(text);
    m_textLabel->setText(lines.join(u'\n'));
    m_shownLines = cardheight::ShownLines(lines);
    const QFontMetricsF metrics(m_textLabel->font());
    m_lineWidths.clear();
    m_lineWidths.reserve(m_shownLines.size());
    for (const QString &line : std::as_const(m_shownLines))
        m_lineWidths.append(metrics.horizontalAdvance(line));
    m_textLabel->update();
}

int PostCard::lineCount(qreal labelWidth) const
{
    int count = 0;
    for (qsizetype i = 0; i < m_shownLines.size(); ++i) {
        int lines = cardheight::RuleLines(m_lineWidths.at(i), labelWidth);
        // Only a line at least as wide as the label wraps; wrapping at word boundaries may need
        // more lines than the rule counts.
        if (lines > 1 && labelWidth > 0) {
            QTextLayout layout(m_shownLines.at(i), m_textLabel->font());
            lines = std::max(lines, layOut(layout, labelWidth, 0, 0));
        }
        count += lines;
    }
    return count;
}

// The labels are placed by hand: a layout would ask the text label to wrap its text again on
// every pass, although the card's height is already known.
void PostCard::resizeEvent(QResizeEvent *event)
{
    // What visits the card keeps its place against the card's edges: buttons stay at their
    // distance to the bottom-right corner, the edit memo keeps its left and right distances.
    if (event->oldSize().isValid()) {
        const QSize change = event->size() - event->oldSize();
        for (QObject *child : children()) {
            auto *visitor = qobject_cast<QWidget *>(child);
            if (!visitor || visitor == m_textLabel || visitor == m_dateLabel)
                continue;
            if (qobject_cast<QAbstractButton *>(visitor))
                visitor->move(visitor->pos() + QPoint(change.width(), change.height()));
            else
                visitor->resize(visitor->width() + change.width(), visitor->height());
        }
    }
    const int width = cardheight::TextLabelWidth(this->width());
    const int textHeight = cardheight::TextLabelHeight(height(), m_dateLabelHeight);
    m_textLabel->setGeometry(cardheight::Padding, cardheight::Padding, width, textHeight);
    m_dateLabel->setGeometry(cardheight::Padding, cardheight::Padding + textHeight, width, m_dateLabelHeight);
}

void PostCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(palettes::CardBorder(palette()));
    painter.setBrush(palette().color(QPalette::Base));
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
}
