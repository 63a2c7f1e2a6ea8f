#include "F_Viewer.h"

#include "errors.h"
#include "exportformats.h"
#include "guard.h"
#include "heatmap.h"
#include "heatmodel.h"
#include "matchdelegate.h"
#include "postrowsmodel.h"
#include "rowfilter.h"
#include "viewerrows.h"
#include "wholefile.h"

#include <QAction>
#include <QClipboard>
#include <QCoreApplication>
#include <QDateEdit>
#include <QFontMetrics>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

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

QPushButton *addButton(QWidget *parent, const QString &name, const QString &text)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    // Enter in the filter must not press a button.
    button->setAutoDefault(false);
    return button;
}

// The top row's right part follows the window's width: Text出力 keeps its distance to the right
// edge, and the filter takes what is left between 全期間 and it.
constexpr int OptRightMargin = 14;
constexpr int ControlGap = 6;
constexpr int TagListWidth = 150;
constexpr int HeatMargin = 4;

} // namespace

TFrm_Viewer::TFrm_Viewer(Platform platform, std::function<QString()> postDir, QWidget *parent)
    : QDialog(parent), m_platform(std::move(platform)), m_postDir(std::move(postDir))
{
    setObjectName(QStringLiteral("Frm_Viewer"));
    setWindowTitle(QStringLiteral("ポストビューワー"));

    auto *pnlTop = new QFrame(this);
    pnlTop->setObjectName(QStringLiteral("Pnl_Top"));
    pnlTop->setFixedHeight(49);
    addLabel(pnlTop, QStringLiteral("表示期間"), QStringLiteral("表示期間"), 16, 12);
    m_dateEditFrom = addDateEdit(pnlTop, QStringLiteral("DateEdit_From"), QRect(92, 6, 109, 32));
    addLabel(pnlTop, QStringLiteral("Label1"), QStringLiteral("～"), 202, 12);
    m_dateEditTo = addDateEdit(pnlTop, QStringLiteral("DateEdit_To"), QRect(223, 6, 113, 32));
    m_btnAllDays = addButton(pnlTop, QStringLiteral("Btn_AllDays"), QStringLiteral("全期間"));
    m_btnAllDays->setToolTip(QStringLiteral("最初の日から最後の日まで"));
    // As narrow as its text allows: the filter takes the room that is left.
    m_btnAllDays->setGeometry(
        342, 11, std::max(48, m_btnAllDays->fontMetrics().horizontalAdvance(m_btnAllDays->text()) + 16), 25);
    m_editFilter = new QLineEdit(pnlTop);
    m_editFilter->setObjectName(QStringLiteral("Edit_Filter"));
    m_editFilter->setPlaceholderText(QStringLiteral("絞り込み"));
    m_editFilter->setClearButtonEnabled(true);
    m_editFilter->setToolTip(QStringLiteral("空白で区切った語をすべて含むポストだけを表示"));
    m_btnOpt = addButton(pnlTop, QStringLiteral("Btn_Opt"), QStringLiteral("Text出力"));
    m_btnOpt->setGeometry(496, 11, 88, 25);
    m_btnOpt->setToolTip(QStringLiteral("表示中のポストを保存: テキスト (.txt)、Markdown (.md)、JSON (.json)"));

    auto *pnlViewer = new QFrame(this);
    pnlViewer->setObjectName(QStringLiteral("Pnl_Viewer"));
    m_rows = new PostRowsModel(this);
    m_grdPost = new QTableView(pnlViewer);
    m_grdPost->setObjectName(QStringLiteral("Grd_Post"));
    m_grdPost->setModel(m_rows);
    m_grdPost->setItemDelegateForColumn(1, new MatchDelegate(m_grdPost));
    m_grdPost->setAlternatingRowColors(true);
    m_grdPost->setShowGrid(true);
    m_grdPost->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grdPost->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_grdPost->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Arrows move between cells; Tab goes on to the next control.
    m_grdPost->setTabKeyNavigation(false);
    m_grdPost->setWordWrap(false);
    m_grdPost->verticalHeader()->hide();
    m_grdPost->horizontalHeader()->setSectionsMovable(false);
    m_grdPost->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // The post column takes whatever width the date column leaves.
    m_grdPost->horizontalHeader()->setStretchLastSection(true);
    m_grdPost->setColumnWidth(0, 140);
    auto *itmCopy = new QAction(QStringLiteral("コピー"), m_grdPost);
    itmCopy->setObjectName(QStringLiteral("Itm_Copy"));
    itmCopy->setShortcut(QKeySequence::Copy);
    itmCopy->setShortcutContext(Qt::WidgetShortcut);
    m_grdPost->addAction(itmCopy);
    m_grdPost->setContextMenuPolicy(Qt::ActionsContextMenu);
    m_lblHits = new QLabel(pnlViewer);
    m_lblHits->setObjectName(QStringLiteral("Lbl_Hits"));
    m_lblHits->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_lblHits->setContentsMargins(0, 2, OptRightMargin, 2);

    // Beside the grid while the range holds tags, so that a range without any keeps the whole
    // width for the posts.
    m_lstTags = new QListWidget(pnlViewer);
    m_lstTags->setObjectName(QStringLiteral("Lst_Tags"));
    m_lstTags->setFixedWidth(TagListWidth);
    m_lstTags->setToolTip(QStringLiteral("タグで絞り込み"));
    m_lstTags->hide();

    m_heat = new HeatModel(this);
    m_calHeat = new QTableView(pnlViewer);
    m_calHeat->setObjectName(QStringLiteral("Cal_Heat"));
    m_calHeat->setModel(m_heat);
    m_calHeat->setSelectionMode(QAbstractItemView::SingleSelection);
    m_calHeat->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_calHeat->setTabKeyNavigation(false);
    m_calHeat->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_calHeat->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_calHeat->horizontalHeader()->hide();
    m_calHeat->horizontalHeader()->setMinimumSectionSize(1);
    m_calHeat->verticalHeader()->setMinimumSectionSize(1);
    m_calHeat->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_calHeat->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_calHeat->verticalHeader()->setDefaultAlignment(Qt::AlignCenter);
    m_calHeat->setToolTip(QStringLiteral("日を選ぶとその日のポストを表示"));

    auto *postsRow = new QHBoxLayout;
    postsRow->setContentsMargins(0, 0, 0, 0);
    postsRow->setSpacing(0);
    postsRow->addWidget(m_grdPost, 1);
    postsRow->addWidget(m_lstTags);
    auto *viewerLayout = new QVBoxLayout(pnlViewer);
    viewerLayout->setContentsMargins(0, 0, 0, 0);
    viewerLayout->setSpacing(0);
    viewerLayout->addLayout(postsRow, 1);
    viewerLayout->addSpacing(HeatMargin);
    viewerLayout->addWidget(m_calHeat, 0, Qt::AlignHCenter);
    viewerLayout->addWidget(m_lblHits);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(pnlTop);
    layout->addWidget(pnlViewer, 1);
    resize(598, 480);

    setTabOrder(m_dateEditTo, m_dateEditFrom);
    setTabOrder(m_dateEditFrom, m_btnAllDays);
    setTabOrder(m_btnAllDays, m_editFilter);
    // The tags and the days narrow the grid as the filter does; the grid stays last.
    setTabOrder(m_editFilter, m_lstTags);
    setTabOrder(m_lstTags, m_calHeat);
    setTabOrder(m_calHeat, m_btnOpt);
    setTabOrder(m_btnOpt, m_grdPost);

    // Every showing fills the grid, so the dates are set before the change handler is
    // connected: fills during creation would only read the tree twice and report its
    // errors twice.
    const QDate today = m_platform.now().date();
    m_dateEditFrom->setDate(today);
    m_dateEditTo->setDate(today);
    showCount();

    ConnectGuarded(m_platform, m_dateEditFrom, &QDateEdit::dateChanged, this, &TFrm_Viewer::DateEdit_FromChange);
    ConnectGuarded(m_platform, m_dateEditTo, &QDateEdit::dateChanged, this, &TFrm_Viewer::DateEdit_FromChange);
    ConnectGuarded(m_platform, m_btnAllDays, &QPushButton::clicked, this, &TFrm_Viewer::Btn_AllDaysClick);
    ConnectGuarded(m_platform, m_editFilter, &QLineEdit::textChanged, this, &TFrm_Viewer::Edit_FilterChange);
    ConnectGuarded(m_platform, m_btnOpt, &QPushButton::clicked, this, &TFrm_Viewer::Btn_OptClick);
    ConnectGuarded(m_platform, itmCopy, &QAction::triggered, this, &TFrm_Viewer::Itm_CopyClick);
    // A click is enough on either; Enter activates.
    ConnectGuarded(m_platform, m_lstTags, &QListWidget::itemClicked, this, &TFrm_Viewer::Lst_TagsActivate);
    ConnectGuarded(m_platform, m_lstTags, &QListWidget::itemActivated, this, &TFrm_Viewer::Lst_TagsActivate);
    ConnectGuarded(m_platform, m_calHeat, &QTableView::clicked, this, &TFrm_Viewer::Cal_HeatActivate);
    ConnectGuarded(m_platform, m_calHeat, &QTableView::activated, this, &TFrm_Viewer::Cal_HeatActivate);
}

void TFrm_Viewer::SearchAll(const QString &text)
{
    setWholeRange();
    m_editFilter->setText(text);
    m_editFilter->setFocus();
}

void TFrm_Viewer::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A window restored from the task bar is no new showing.
    if (!event->spontaneous())
        Guarded(m_platform, [this] { FormShow(); });
}

void TFrm_Viewer::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    placeTopRow();
    fitHeat();
}

void TFrm_Viewer::FormShow()
{
    LoadRange();
    m_grdPost->setColumnWidth(0, 170);
    QCoreApplication::processEvents();
}

void TFrm_Viewer::DateEdit_FromChange()
{
    LoadRange();
}

void TFrm_Viewer::Btn_AllDaysClick()
{
    setWholeRange();
    LoadRange();
}

// The rows are in memory with their folded texts: a keystroke filters them at once.
void TFrm_Viewer::Edit_FilterChange()
{
    m_rows->setFilter(rowfilter::Words(m_editFilter->text()));
    showCount();
}

void TFrm_Viewer::Btn_OptClick()
{
    const QString file =
        m_platform.chooseExportFile(viewerrows::ExportName(m_dateEditFrom->text(), m_dateEditTo->text()));
    if (file.isEmpty())
        return;
    WriteFileAtomically(file, exportformats::Bytes(exportformats::FormatOf(file), m_rows->shownRows()));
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
        rows.append(m_rows->shownRow(index.row()));
    QGuiApplication::clipboard()->setText(viewerrows::ExportText(rows));
}

void TFrm_Viewer::Lst_TagsActivate(QListWidgetItem *item)
{
    m_editFilter->setText(item->data(Qt::UserRole).toString());
}

// The day alone in the grid; the weeks then end with its week.
void TFrm_Viewer::Cal_HeatActivate(const QModelIndex &index)
{
    const QDate day = index.data(Qt::UserRole).toDate();
    // A double-click activates the day its first click chose.
    if (!day.isValid() || (m_dateEditFrom->date() == day && m_dateEditTo->date() == day))
        return;
    {
        const QSignalBlocker blockFrom(m_dateEditFrom);
        const QSignalBlocker blockTo(m_dateEditTo);
        m_dateEditFrom->setDate(day);
        m_dateEditTo->setDate(day);
    }
    LoadRange();
    m_calHeat->setCurrentIndex(m_heat->indexOf(day));
}

void TFrm_Viewer::LoadRange()
{
    // Emptied first, so a folder that cannot be listed leaves no rows of the previous range.
    m_rows->setRows({});
    m_heat->setDays({}, {});
    showCount();
    showTags();
    const int start = viewerrows::RangeBound(m_dateEditFrom->text());
    const int end = viewerrows::RangeBound(m_dateEditTo->text());
    viewerrows::RangeRows fill = viewerrows::ReadRange(m_postDir(), start, end);
    m_rows->setRows(std::move(fill.rows));
    showCount();
    showTags();
    showHeat();
    if (!fill.skipped.isEmpty())
        m_platform.showError(errors::SkippedFiles(fill.skipped));
}

void TFrm_Viewer::showTags()
{
    m_lstTags->clear();
    for (const tags::Count &count : viewerrows::TagCounts(m_rows->rows())) {
        auto *item = new QListWidgetItem(tags::CountText(count), m_lstTags);
        item->setData(Qt::UserRole, QString(u'#' + count.name));
    }
    m_lstTags->setVisible(m_lstTags->count() > 0);
}

void TFrm_Viewer::showHeat()
{
    const QDate firstDay = heatmap::FirstDay(m_dateEditTo->date());
    m_heat->setDays(firstDay, heatmap::CountPosts(m_postDir(), firstDay, heatmap::Weeks * heatmap::DaysPerWeek));
}

void TFrm_Viewer::fitHeat()
{
    QHeaderView *days = m_calHeat->verticalHeader();
    const int frame = 2 * m_calHeat->frameWidth();
    // The day names fit a cell's height with their line's leading, and their column is as narrow
    // as they allow.
    const int cell = std::clamp((width() - 2 * OptRightMargin - frame) * 10 / (heatmap::Weeks * 10 + 15), 6, 16);
    QFont dayFont = font();
    dayFont.setPixelSize(std::max(6, cell * 4 / 5));
    days->setFont(dayFont);
    const int headerWidth = QFontMetrics(dayFont).horizontalAdvance(QStringLiteral("月")) + 4;
    days->setFixedWidth(headerWidth);
    days->setDefaultSectionSize(cell);
    m_calHeat->horizontalHeader()->setDefaultSectionSize(cell);
    m_calHeat->setFixedSize(headerWidth + heatmap::Weeks * cell + frame, heatmap::DaysPerWeek * cell + frame);
}

void TFrm_Viewer::setWholeRange()
{
    const auto range = viewerrows::WholeRange(m_postDir());
    const QDate today = m_platform.now().date();
    const QSignalBlocker blockFrom(m_dateEditFrom);
    const QSignalBlocker blockTo(m_dateEditTo);
    m_dateEditFrom->setDate(range ? range->first : today);
    m_dateEditTo->setDate(range ? range->second : today);
}

void TFrm_Viewer::showCount()
{
    m_lblHits->setText(QStringLiteral("%1 件").arg(m_rows->rowCount()));
}

void TFrm_Viewer::placeTopRow()
{
    m_btnOpt->move(
        std::max(m_btnAllDays->geometry().right() + 1 + ControlGap, width() - OptRightMargin - m_btnOpt->width()),
        m_btnOpt->y());
    const int filterLeft = m_btnAllDays->geometry().right() + 1 + ControlGap;
    m_editFilter->setGeometry(filterLeft, 9, std::max(0, m_btnOpt->x() - ControlGap - filterLeft), 29);
}
