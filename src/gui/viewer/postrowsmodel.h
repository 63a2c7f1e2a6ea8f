// The viewer grid's rows: every post of the last fill, of which the rows matching the filter
// are shown, and where the filter's words lie in each shown text.
#pragma once

#include "rowfilter.h"
#include "viewerrows.h"

#include <QAbstractTableModel>

class PostRowsModel : public QAbstractTableModel
{
public:
    // The runs of the text cell that the filter's words cover, a QList<rowfilter::Range>.
    static constexpr int MatchRangesRole = Qt::UserRole + 1;

    using QAbstractTableModel::QAbstractTableModel;

    // The rows of a fill; the current filter picks the ones shown.
    void setRows(QList<viewerrows::Row> rows);
    // Words as rowfilter::Words gives them; none shows every row.
    void setFilter(QStringList words);
    // The shown rows, in their order: what the export writes.
    QList<viewerrows::Row> shownRows() const;
    const viewerrows::Row &shownRow(int row) const { return m_rows.at(m_shown.at(row)); }
    // Every row of the fill, shown or not.
    const QList<viewerrows::Row> &rows() const { return m_rows; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    QList<viewerrows::Row> m_rows;
    QStringList m_words;
    QList<qsizetype> m_shown; // indexes into m_rows
};
