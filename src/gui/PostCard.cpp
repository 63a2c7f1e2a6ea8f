#include "PostCard.h"

#include "cardheight.h"
#include "palettes.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QTextLayout>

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

// Draws one screen line with its top at the given height.
void drawRow(QPainter &painter, const QString &text, const QFont &font, qreal width, qreal top)
{
    QTextLayout layout(text, font);
    QTextOption option(Qt::AlignLeft | Qt::AlignTop);
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (line.isValid()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, top));
    }
    layout.endLayout();
    layout.draw(&painter, QPointF(0, 0));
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
        const qreal lineSpacing = fontMetrics().lineSpacing();
        const qreal bottom = event->rect().bottom();
        qreal top = 0;
        for (qsizetype i = 0; i < m_shown->lines.size() && top <= bottom; ++i) {
            const QString &line = m_shown->lines.at(i);
            const QList<int> &rows = m_shown->rows.at(i);
            if (rows.isEmpty()) {
                drawRow(painter, line, font(), width(), top);
                top += lineSpacing;
                continue;
            }
            qsizetype start = 0;
            for (int length : rows) {
                drawRow(painter, line.mid(start, length), font(), width(), top);
                start += length;
                top += lineSpacing;
            }
        }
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

    setText(text);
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

void PostCard::setText(const QString &text)
{
    const QStringList lines = cardheight::CardLines(text);
    m_textLabel->setText(lines.join(u'\n'));
    m_shown = measured(lines, m_textLabel->font());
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

void PostCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(palettes::CardBorder(palette()));
    painter.setBrush(palette().color(QPalette::Base));
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
}
