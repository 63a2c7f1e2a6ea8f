/*
 * Paints a cell in two passes when the model gives match ranges: the style draws background,
 * selection and focus with the text removed, then a QTextLayout draws the possibly elided text
 * with each matched run on a yellow background in black. Cells without ranges get the default
 * painting.
 */
#include "matchdelegate.h"

#include "postrowsmodel.h"

#include <QApplication>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>

void MatchDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const auto ranges = index.data(PostRowsModel::MatchRangesRole).value<QList<rowfilter::Range>>();
    if (ranges.isEmpty()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // The style draws the cell without its text, then the text is laid out here with the marks,
    // at the place and with the elision the style would have used.
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    const QString text = cell.text;
    cell.text.clear();
    const QWidget *widget = cell.widget;
    const QStyle *style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);

    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QRect textRect =
        style->subElementRect(QStyle::SE_ItemViewItemText, &cell, widget).adjusted(margin, 0, -margin, 0);
    const QString shown = cell.fontMetrics.elidedText(text, Qt::ElideRight, textRect.width());
    // An elided text is a beginning of the text and an ellipsis.
    const qsizetype kept = shown == text ? text.size() : shown.size() - 1;

    QTextCharFormat mark;
    mark.setBackground(QColor(0xFF, 0xE0, 0x66));
    mark.setForeground(QColor(Qt::black));
    QList<QTextLayout::FormatRange> formats;
    for (const rowfilter::Range &range : ranges) {
        // Stopping at the first range past the kept text relies on the ranges coming in ascending
        // order of start.
        if (range.start >= kept)
            break;
        // A range that runs into the ellipsis is cut at it: start 2, length 5 with kept 4 marks 2
        // characters.
        formats.append({int(range.start), int(std::min(range.length, kept - range.start)), mark});
    }
    QTextLayout layout(shown, cell.font, painter->device());
    QTextOption textOption;
    textOption.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(textOption);
    layout.setFormats(formats);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(textRect.width());
    layout.endLayout();

    painter->save();
    const bool selected = cell.state & QStyle::State_Selected;
    // Unmarked text follows the selection's colours; the marked runs keep their own black on
    // yellow.
    painter->setPen(cell.palette.color(QPalette::Normal, selected ? QPalette::HighlightedText : QPalette::Text));
    painter->setClipRect(textRect);
    // The single line is centred vertically in the text rectangle, and the clip keeps it inside.
    layout.draw(painter, QPointF(textRect.left(), textRect.top() + (textRect.height() - line.height()) / 2));
    painter->restore();
}
