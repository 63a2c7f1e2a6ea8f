/*
 * Holds a first day and a list of per-day counts and lays them out week by week, one week per
 * column, so the day at offset n from the first day sits at row n mod DaysPerWeek, column n /
 * DaysPerWeek. setDays swaps both under a model reset; data derives each cell's date through
 * heatmap::DayAt and takes its tooltip and shade from countAt, while indexOf maps a date back to
 * its cell.
 */
#include "heatmodel.h"

#include "heatmap.h"
#include "palettes.h"

#include <QBrush>
#include <QGuiApplication>

void HeatModel::setDays(const QDate &firstDay, QList<int> counts)
{
    beginResetModel();
    m_firstDay = firstDay;
    m_counts = std::move(counts);
    endResetModel();
}

QModelIndex HeatModel::indexOf(const QDate &day) const
{
    const qint64 offset = m_firstDay.daysTo(day);
    if (!m_firstDay.isValid() || !day.isValid() || offset < 0 ||
        offset >= qint64(heatmap::Weeks) * heatmap::DaysPerWeek)
        return {};
    // With DaysPerWeek 7, a day 10 days after the first day falls in row 3 of column 1.
    return index(int(offset % heatmap::DaysPerWeek), int(offset / heatmap::DaysPerWeek));
}

int HeatModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : heatmap::DaysPerWeek;
}

int HeatModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : heatmap::Weeks;
}

int HeatModel::countAt(int row, int column) const
{
    const qsizetype offset = qsizetype(column) * heatmap::DaysPerWeek + row;
    // Counts shorter than the grid, or none at all, leave the remaining days at zero.
    return offset < m_counts.size() ? m_counts.at(offset) : 0;
}

QVariant HeatModel::data(const QModelIndex &index, int role) const
{
    // After setDays with an invalid first day the cells carry no date, tooltip or shade.
    if (!index.isValid() || !m_firstDay.isValid())
        return QVariant();
    const QDate day = heatmap::DayAt(m_firstDay, index.row(), index.column());
    switch (role) {
    case Qt::UserRole:
        return day;
    case Qt::ToolTipRole:
        return heatmap::TipText(day, countAt(index.row(), index.column()));
    case Qt::BackgroundRole:
        return QBrush(
            palettes::HeatShade(QGuiApplication::palette(), heatmap::Shade(countAt(index.row(), index.column()))));
    default:
        return QVariant();
    }
}

QVariant HeatModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical && role == Qt::DisplayRole && section >= 0 && section < heatmap::DaysPerWeek)
        return QString(QStringLiteral("月火水木金土日").at(section));
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags HeatModel::flags(const QModelIndex &index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}
