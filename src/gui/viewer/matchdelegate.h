// Paints a text cell with the runs that the viewer's filter matched marked, read from the
// model's PostRowsModel::MatchRangesRole.
#pragma once

#include <QStyledItemDelegate>

class MatchDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
