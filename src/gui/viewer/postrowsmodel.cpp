#include "postrowsmodel.h"

namespace {

// A cell shows one line, so no more than this many characters of a text can be on screen; the
// highlight looks no further, which keeps painting a row of a huge post cheap.
constexpr qsizetype HighlightedLength = 4096;

// A tooltip that shows text as it is: line breaks and runs of blanks kept, and a post that looks
// like HTML not rendered as such. Long lines still wrap.
QString literalTip(const QString &text)
{
    return QStringLiteral("<p style=\"white-space:pre-wrap\">") + text.toHtmlEscaped() + QStringLiteral("</p>");
}

} // namespace

void PostRowsModel::setRows(QList<viewerrows::Row> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    m_shown = viewerrows::MatchingRows(m_rows, m_words);
    endResetModel();
}

void PostRowsModel::setFilter(QStringList words)
{
    beginResetModel();
    m_words = std::move(words);
    m_shown = viewerrows::MatchingRows(m_rows, m_words);
    endResetModel();
}

QList<viewerrows::Row> PostRowsModel::shownRows() const
{
    QList<viewerrows::Row> rows;
    rows.reserve(m_shown.size());
    for (qsizetype index : m_shown)
        rows.append(m_rows.at(index));
    return rows;
}

int PostRowsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_shown.size());
}

int PostRowsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant PostRowsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return QVariant();
    const viewerrows::Row &row = shownRow(index.row());
    if (role == Qt::DisplayRole)
        return index.column() == 0 ? row.dateText : row.text;
    if (role == Qt::ToolTipRole && index.column() == 1 && !row.wholeText.isEmpty())
        return literalTip(row.wholeText);
    if (role == MatchRangesRole && index.column() == 1)
        return QVariant::fromValue(
            rowfilter::MatchRanges(row.text.left(HighlightedLength), m_words, row.wholeText.left(HighlightedLength)));
    return QVariant();
}

QVariant PostRowsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
        return QAbstractTableModel::headerData(section, orientation, role);
    return section == 0 ? QStringLiteral("投稿日時") : QStringLiteral("ポスト内容");
}

Qt::ItemFlags PostRowsModel::flags(const QModelIndex &index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}
