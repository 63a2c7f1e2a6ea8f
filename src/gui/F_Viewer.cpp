#include "F_Viewer.h"

#include "errors.h"
#include "guard.h"
#include "viewerrows.h"
#include "wholefile.h"

#include <QAbstractTableModel>
#include <QAction>
#include <QClipboard>
#include <QCoreApplication>
#include <QDateEdit>
#include <QFrame>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// A tooltip that shows text as it is: line breaks and runs of blanks kept, and a post that looks
// like HTML not rendered as such. Long lines still wrap.
QString literalTip(const QString &text)
{
    return QStringLiteral("<p style=\"white-space:pre-wrap\">") + text.toHtmlEscaped() + QStringLiteral("</p>");
}

} // namespace

// The grid's rows: the date text and the joined text of every post of the last fill; the text
// cell's tooltip shows the post with its line breaks.
class PostRowsModel : public QAbstractTableModel
{
public:
    using QAbstractTableModel::QAbstractTableModel;

    const QList<viewerrows::Row> &rows() const { return m_rows; }

    void setRows(QList<viewerrows::Row> rows)
    {
        beginResetModel();
        m_rows = std::move(rows);
        endResetModel();
    }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : int(m_rows.size());
    }

    int columnCount(const QModelIndex &parent = QModelIndex()) const override { return parent.isValid() ? 0 : 2; }

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override
    {
        if (!index.isValid())
            return QVariant();
        const viewerrows::Row &row = m_rows.at(index.row());
        if (role == Qt::DisplayRole)
            return index.column() == 0 ? row.dateText : row.text;
        if (role == Qt::ToolTipRole && index.column() == 1 && !row.wholeText.isEmpty())
            return literalTip(row.wholeText);
        return QVariant();
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override
    {
        if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
            return QAbstractTableModel::headerData(section, orientation, role);
        return section == 0 ? QStringLiteral("投稿日時") : QStringLiteral("ポスト内容");
    }

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
    }

private:
    QList<viewerrows::Row> m_rows;
};

namespace {

QLabel *addLabel(QWidget *parent, const QString &name, const QString &text, int x, int y)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->move(x, y);
    label->adjustSize();
    return label;
}

QDateEdit *addDateEdit(QWidget *parent, const QString &name, const QRect &geometry)
{
    auto *edit = new QDateEdit(parent);
    edit->setObjectName(name);
    edit->setGeometry(geometry);
    edit->setAlignment(Qt::AlignCenter);
    edit->setCalendarPopup(true);
    // The range bounds and the export name are read from this text by position, so it must
    // be year/month/day whatever the system's short date format is.
    edit->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
    return edit;
}

} // namespace

TFrm_Viewer::TFrm_Viewer(Platform platform, std::function<QString()> postDir, QWidget *parent)
    : QDialog(parent), m_platform(std::move(platform)), m_postDir(std::move(postDir))
{
    setObjectName(QStringLiteral("Frm_Viewer"));
    setWindowTitle(QStringLiteral("ポストビューワー"));
    resize(598, 480);

    auto *pnlTop = new QFrame(this);
    pnlTop->setObjectName(QStringLiteral("Pnl_Top"));
    pnlTop->setFixedHeight(49);
    addLabel(pnlTop, QStringLiteral("表示期間"), QStringLiteral("表示期間"), 16, 12);
    m_dateEditFrom = addDateEdit(pnlTop, QStringLiteral("DateEdit_From"), QRect(92, 6, 109, 32));
    addLabel(pnlTop, QStringLiteral("Label1"), QStringLiteral("～"), 202, 12);
    m_dateEditTo = addDateEdit(pnlTop, QStringLiteral("DateEdit_To"), QRect(223, 6, 113, 32));
    auto *btnOpt = new QPushButton(QStringLiteral("Text出力"), pnlTop);
    btnOpt->setObjectName(QStringLiteral("Btn_Opt"));
    btnOpt->setGeometry(496, 11, 88, 25);
    btnOpt->setAutoDefault(false);

    auto *pnlViewer = new QFrame(this);
    pnlViewer->setObjectName(QStringLiteral("Pnl_Viewer"));
    m_rows = new PostRowsModel(this);
    m_grdPost = new QTableView(pnlViewer);
    m_grdPost->setObjectName(QStringLiteral("Grd_Post"));
    m_grdPost->setModel(m_rows);
    m_grdPost->setAlternatingRowColors(true);
    m_grdPost->setShowGrid(true);
    m_grdPost->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grdPost->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_grdPost->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Arrows move between cells; Tab goes on to the next control.
    m_grdPost->setTabKeyNavigation(false);
    m_grdPost->verticalHeader()->hide();
    m_grdPost->horizontalHeader()->setSectionsMovable(false);
    m_grdPost->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    m_grdPost->horizontalHeader()->setStretchLastSection(false);
    m_grdPost->setColumnWidth(0, 140);
    m_grdPost->setColumnWidth(1, 400);
    auto *itmCopy = new QAction(QStringLiteral("コピー"), m_grdPost);
    itmCopy->setObjectName(QStringLiteral("Itm_Copy"));
    itmCopy->setShortcut(QKeySequence::Copy);
    itmCopy->setShortcutContext(Qt::WidgetShortcut);
    m_grdPost->addAction(itmCopy);
    m_grdPost->setContextMenuPolicy(Qt::ActionsContextMenu);

    auto *viewerLayout = new QVBoxLayout(pnlViewer);
    viewerLayout->setContentsMargins(0, 0, 0, 0);
    viewerLayout->addWidget(m_grdPost);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(pnlTop);
    layout->addWidget(pnlViewer, 1);

    setTabOrder(m_dateEditTo, m_dateEditFrom);
    setTabOrder(m_dateEditFrom, btnOpt);
    setTabOrder(btnOpt, m_grdPost);

    // Every showing fills the grid, so the dates are set before the change handler is
    // connected: fills during creation would only read the tree twice and report its
    // errors twice.
    const QDate today = m_platform.now().date();
    m_dateEditFrom->setDate(today);
    m_dateEditTo->setDate(today);

    connectGuarded(m_platform, m_dateEditFrom, &QDateEdit::dateChanged, this, &TFrm_Viewer::DateEdit_FromChange);
    connectGuarded(m_platform, m_dateEditTo, &QDateEdit::dateChanged, this, &TFrm_Viewer::DateEdit_FromChange);
    connectGuarded(m_platform, btnOpt, &QPushButton::clicked, this, &TFrm_Viewer::Btn_OptClick);
    connectGuarded(m_platform, itmCopy, &QAction::triggered, this, &TFrm_Viewer::Itm_CopyClick);
}

void TFrm_Viewer::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A window restored from the task bar is no new showing.
    if (!event->spontaneous())
        Guarded(m_platform, [this] { FormShow(); });
}

void TFrm_Viewer::FormShow()
{
    LoadRange();
    m_grdPost->setColumnWidth(0, 170);
    m_grdPost->setColumnWidth(1, 430);
    QCoreApplication::processEvents();
}

void TFrm_Viewer::DateEdit_FromChange()
{
    LoadRange();
}

void TFrm_Viewer::Btn_OptClick()
{
    const QString file =
        m_platform.chooseExportFile(viewerrows::ExportName(m_dateEditFrom->text(), m_dateEditTo->text()));
    if (file.isEmpty())
        return;
    WriteFileAtomically(file, viewerrows::ExportBytes(m_rows->rows()));
}

void TFrm_Viewer::Itm_CopyClick()
{
    QModelIndexList selected = m_grdPost->selectionModel()->selectedRows();
    if (selected.isEmpty())
        return;
    // In the grid's order, whatever order the rows were selected in.
    std::sort(selected.begin(), selected.end());
    QList<viewerrows::Row> rows;
    for (const QModelIndex &index : std::as_const(selected))
        rows.append(m_rows->rows().at(index.row()));
    QGuiApplication::clipboard()->setText(viewerrows::ExportText(rows));
}

void TFrm_Viewer::LoadRange()
{
    // Emptied first, so a folder that cannot be listed leaves no rows of the previous range.
    m_rows->setRows({});
    const int start = viewerrows::RangeBound(m_dateEditFrom->text());
    const int end = viewerrows::RangeBound(m_dateEditTo->text());
    viewerrows::RangeRows fill = viewerrows::ReadRange(m_postDir(), start, end);
    m_rows->setRows(std::move(fill.rows));
    if (!fill.skipped.isEmpty())
        m_platform.showError(errors::SkippedFiles(fill.skipped));
}
