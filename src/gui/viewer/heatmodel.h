// The viewer's year at a glance: 7 rows (月 … 日) by 53 week columns, each cell a day with its
// date, its count in a tooltip and a background shaded by the count.
#pragma once

#include <QAbstractTableModel>
#include <QDate>
#include <QList>

class HeatModel : public QAbstractTableModel
{
public:
    using QAbstractTableModel::QAbstractTableModel;

    // The counts of heatmap::CountPosts for the days from firstDay on; none shows every day empty.
    void setDays(const QDate &firstDay, QList<int> counts);
    // The cell of a day, or an invalid index for a day outside the weeks.
    QModelIndex indexOf(const QDate &day) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    // Qt::UserRole the day's QDate, Qt::ToolTipRole "yyyy/MM/dd: N 件", Qt::BackgroundRole its
    // shade in the application's scheme.
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    int countAt(int row, int column) const;

    QDate m_firstDay;
    QList<int> m_counts;
};
