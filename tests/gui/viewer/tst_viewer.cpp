// The post viewer window: its design, the fills at a showing and at a change of date, and the
// export, with the dialogs replaced by recorders.
#include "F_Viewer.h"
#include "errors.h"
#include "postrowsmodel.h"
#include "store.h"
#include "testutil.h"
#include "windowfixture.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QTextDocument>

#include <cerrno>
#include <memory>
#include <optional>
#include <unistd.h>

using namespace testutil;

// Drives the viewer with a fake platform whose recorder holds the clock, collects error messages
// and answers the export dialog. Each test writes its own posts under m_postDir, and the widgets
// are reached by their object names.
class tst_Viewer : public WindowTest
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void creation_designAndDatesOfToday();
    void creation_dateTextIsYearMonthDayWhateverTheLocale();
    void firstShow_fillsAndWidensColumns();
    void dateChange_fillsRange_data();
    void dateChange_fillsRange();
    void reopen_keepsRangeRefillsAndResetsWidths();
    void unreadablePosts_skippedWithOneError();
    void missingPostDir_emptiesGridWithOneError();
    void unlistableDayFolder_otherDaysShownWithOneError();
    void export_writesRowsInCodePage_data();
    void export_writesRowsInCodePage();
    void export_proposesRangeName();
    void export_cancelled_writesNothing();
    void export_cannotCreate_reportsAndWritesNothing();
    void ctrlC_copiesSelectedRowsAsExported_data();
    void ctrlC_copiesSelectedRowsAsExported();
    void contextMenuCopy_copiesSelectedRows();
    void textTooltip_showsWholePostAsWritten_data();
    void textTooltip_showsWholePostAsWritten();
    void creation_filterAllDaysAndCount();
    void filter_showsMatchingRowsAndCount_data();
    void filter_showsMatchingRowsAndCount();
    void filter_everyKeystroke();
    void filter_keptAcrossRangeChanges();
    void filter_exportWritesShownRows_data();
    void filter_exportWritesShownRows();
    void filter_ctrlCCopiesShownRows();
    void filter_marksMatchesInPostColumn();
    void allDays_fullFolder_firstToLastDay();
    void allDays_noDayFolder_today_data();
    void allDays_noDayFolder_today();
    void allDays_missingPostDir_reportedRangeKept();
    void searchAll_setsWholeRangeAndFilterForTheShowing();
    void resize_postColumnAndButtonFollow_data();
    void resize_postColumnAndButtonFollow();

private:
    std::unique_ptr<TFrm_Viewer> create();
    std::unique_ptr<TFrm_Viewer> showTree();
    void makeTree();
    void setRange(TFrm_Viewer &viewer, const QDate &from, const QDate &to);
    static QStringList gridRows(TFrm_Viewer &viewer);
    static QDateEdit *dateEdit(TFrm_Viewer &viewer, const char *name);
    static QTableView *grid(TFrm_Viewer &viewer);
    static void selectRows(TFrm_Viewer &viewer, const QList<int> &rows);
    static QString shownTip(const QVariant &tip);
    static bool postColumnFillsTheRest(TFrm_Viewer &viewer);
    static QLineEdit *filterEdit(TFrm_Viewer &viewer);
    static QString hits(TFrm_Viewer &viewer);
    static int markedPixels(TFrm_Viewer &viewer, int row);

    // Where the viewer reads, which a test may move.
    QString m_postDir;
};

void tst_Viewer::init()
{
    WindowTest::init();
    m_postDir = postDir();
    // Today is 2020/03/18, so new date edits hold that day and the first showing fills the grid
    // from it.
    m_platform.record->clock = QDateTime(QDate(2020, 3, 18), QTime(10, 0));
}

void tst_Viewer::cleanup()
{
    // Puts back the C locale that creation_dateTextIsYearMonthDayWhateverTheLocale sets to German,
    // so the widgets of later tests don't pick it up.
    QLocale::setDefault(QLocale::c());
    WindowTest::cleanup();
}

std::unique_ptr<TFrm_Viewer> tst_Viewer::create()
{
    // The lambda reads m_postDir at each call, so a test that reassigns it after creating the
    // viewer changes where the next fill reads.
    return std::make_unique<TFrm_Viewer>(m_platform.make(m_dir->path()), [this] { return m_postDir; });
}

// The viewer over every day of makeTree's posts, shown and made the active window.
std::unique_ptr<TFrm_Viewer> tst_Viewer::showTree()
{
    makeTree();
    auto viewer = create();
    setRange(*viewer, QDate(2020, 3, 16), QDate(2020, 3, 18));
    viewer->show();
    viewer->activateWindow();
    return viewer;
}

// Posts on the 16th, 17th and 18th of March 2020 and a backup folder that is no day. The files
// carry a UTF-8 mark, so they read the same under every code page.
void tst_Viewer::makeTree()
{
    const QByteArray mark = "\xEF\xBB\xBF";
    makePost(m_postDir, QStringLiteral("20200316100000"), mark + "only 16");
    makePost(m_postDir, QStringLiteral("20200317080000"), mark + "morning 17");
    makePost(m_postDir, QStringLiteral("20200317213000"), mark + "night\r\n\r\n17\r\n");
    makePost(m_postDir, QStringLiteral("20200318093005"), mark + "\xE3\x81\x82 18");
    makePost(m_postDir, QStringLiteral("20200318120000"), mark + "noon\t18");
    writeBytes(m_postDir + QStringLiteral("/backup/20200317100000.txt"), "old");
}

void tst_Viewer::setRange(TFrm_Viewer &viewer, const QDate &from, const QDate &to)
{
    // Each setDate may refill the grid on its own, so callers read the grid only after both bounds
    // are set.
    dateEdit(viewer, "DateEdit_From")->setDate(from);
    dateEdit(viewer, "DateEdit_To")->setDate(to);
}

QStringList tst_Viewer::gridRows(TFrm_Viewer &viewer)
{
    const QAbstractItemModel *model = grid(viewer)->model();
    QStringList rows;
    for (int row = 0; row < model->rowCount(); ++row)
        rows.append(model->index(row, 0).data().toString() + u'|' + model->index(row, 1).data().toString());
    return rows;
}

QDateEdit *tst_Viewer::dateEdit(TFrm_Viewer &viewer, const char *name)
{
    auto *edit = viewer.findChild<QDateEdit *>(QLatin1StringView(name));
    Q_ASSERT(edit);
    return edit;
}

QTableView *tst_Viewer::grid(TFrm_Viewer &viewer)
{
    auto *view = viewer.findChild<QTableView *>(QStringLiteral("Grd_Post"));
    Q_ASSERT(view);
    return view;
}

void tst_Viewer::selectRows(TFrm_Viewer &viewer, const QList<int> &rows)
{
    QItemSelectionModel *selection = grid(viewer)->selectionModel();
    // Clearing first leaves exactly the listed rows selected, and each is selected as a whole row.
    // An empty list leaves nothing selected.
    selection->clear();
    for (int row : rows)
        selection->select(grid(viewer)->model()->index(row, 0),
                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

// The text a tooltip shows: QToolTip renders a text that looks like HTML, and shows any other
// as it is.
QString tst_Viewer::shownTip(const QVariant &tip)
{
    const QString text = tip.toString();
    if (!Qt::mightBeRichText(text))
        return text;
    QTextDocument document;
    document.setHtml(text);
    return document.toPlainText();
}

// The date column keeps its width and the post column takes the rest of the grid, with no
// horizontal scroll bar.
bool tst_Viewer::postColumnFillsTheRest(TFrm_Viewer &viewer)
{
    QTableView *view = grid(viewer);
    // The date column must stay 170 wide while the two columns together exactly fill the viewport,
    // so any scroll bar or resize that leaves a gap fails here.
    const bool fills = view->columnWidth(0) == 170 &&
                       view->columnWidth(0) + view->columnWidth(1) == view->viewport()->width() &&
                       !view->horizontalScrollBar()->isVisible();
    if (!fills)
        qWarning("columns %d and %d in a viewport %d wide", view->columnWidth(0), view->columnWidth(1),
                 view->viewport()->width());
    return fills;
}

QLineEdit *tst_Viewer::filterEdit(TFrm_Viewer &viewer)
{
    auto *edit = viewer.findChild<QLineEdit *>(QStringLiteral("Edit_Filter"));
    Q_ASSERT(edit);
    return edit;
}

QString tst_Viewer::hits(TFrm_Viewer &viewer)
{
    return viewer.findChild<QLabel *>(QStringLiteral("Lbl_Hits"))->text();
}

// The pixels of a row's post cell painted in the colour that marks a match.
int tst_Viewer::markedPixels(TFrm_Viewer &viewer, int row)
{
    QTableView *view = grid(viewer);
    const QImage image = view->viewport()->grab(view->visualRect(view->model()->index(row, 1))).toImage();
    int marked = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            marked += image.pixelColor(x, y) == QColor(0xFF, 0xE0, 0x66);
    }
    return marked;
}

void tst_Viewer::creation_designAndDatesOfToday()
{
    const auto viewer = create();
    QCOMPARE(viewer->objectName(), QStringLiteral("Frm_Viewer"));
    QCOMPARE(viewer->windowTitle(), QStringLiteral("ポストビューワー"));
    // These are the window's design size and the top panel's height, which
    // resize_postColumnAndButtonFollow's positions also build on.
    QCOMPARE(viewer->size(), QSize(598, 480));
    QCOMPARE(viewer->findChild<QWidget *>(QStringLiteral("Pnl_Top"))->height(), 49);
    QCOMPARE(viewer->findChild<QLabel *>(QStringLiteral("表示期間"))->text(), QStringLiteral("表示期間"));
    QCOMPARE(viewer->findChild<QLabel *>(QStringLiteral("Label1"))->text(), QStringLiteral("～"));
    QCOMPARE(viewer->findChild<QPushButton *>(QStringLiteral("Btn_Opt"))->text(), QStringLiteral("Text出力"));
    QVERIFY(viewer->findChild<QWidget *>(QStringLiteral("Pnl_Viewer"))->isAncestorOf(grid(*viewer)));
    QCOMPARE(dateEdit(*viewer, "DateEdit_From")->date(), QDate(2020, 3, 18));
    QCOMPARE(dateEdit(*viewer, "DateEdit_To")->date(), QDate(2020, 3, 18));

    QTableView *view = grid(*viewer);
    QCOMPARE(view->model()->columnCount(), 2);
    QCOMPARE(view->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("投稿日時"));
    QCOMPARE(view->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("ポスト内容"));
    QVERIFY(view->alternatingRowColors());
    QCOMPARE(view->selectionBehavior(), QAbstractItemView::SelectRows);
    QCOMPARE(view->editTriggers(), QAbstractItemView::NoEditTriggers);
    QVERIFY(!view->horizontalHeader()->sectionsMovable());
    QCOMPARE(view->horizontalHeader()->sectionResizeMode(0), QHeaderView::Interactive);

    // DateEdit_To comes first in the tab order, DateEdit_From right after it.
    QWidget *next = dateEdit(*viewer, "DateEdit_To")->nextInFocusChain();
    // Skips the date edit's own children, such as its inner line edit, which come next in the
    // focus chain before the next widget.
    while (dateEdit(*viewer, "DateEdit_To")->isAncestorOf(next))
        next = next->nextInFocusChain();
    QCOMPARE(next, dateEdit(*viewer, "DateEdit_From"));
}

void tst_Viewer::creation_dateTextIsYearMonthDayWhateverTheLocale()
{
    // A German short date would read 18.03.20, which the range bounds cannot be read from.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // Confirms that a plain QDateEdit really shows another format under German, so this test would
    // fail if the viewer's edits followed the locale.
    QVERIFY(QDateEdit().displayFormat() != QStringLiteral("yyyy/MM/dd"));
    makeTree();
    const auto viewer = create();
    QCOMPARE(dateEdit(*viewer, "DateEdit_From")->text(), QStringLiteral("2020/03/18"));
    QCOMPARE(dateEdit(*viewer, "DateEdit_To")->text(), QStringLiteral("2020/03/18"));
    viewer->show();
    // The 18th's two posts fill the grid, which shows the range was read correctly from the
    // yyyy/MM/dd text.
    QCOMPARE(gridRows(*viewer).size(), 2);
    QCOMPARE(m_platform.record->errors, QStringList());
}

void tst_Viewer::firstShow_fillsAndWidensColumns()
{
    makeTree();
    const auto viewer = create();
    // Nothing is read from disk until the window is shown.
    QCOMPARE(grid(*viewer)->model()->rowCount(), 0);
    viewer->show();
    QCOMPARE(gridRows(*viewer), (QStringList{"2020/03/18 12:00:00|noon\t18", "2020/03/18 09:30:05|あ 18"}));
    QCOMPARE(grid(*viewer)->columnWidth(0), 170);
    QVERIFY(postColumnFillsTheRest(*viewer));
    QCOMPARE(m_platform.record->errors, QStringList());
}

void tst_Viewer::dateChange_fillsRange_data()
{
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<QStringList>("rows");
    const QStringList day18{"2020/03/18 12:00:00|noon\t18", "2020/03/18 09:30:05|あ 18"};
    // "night17" comes from "night\r\n\r\n17\r\n", whose line breaks are dropped in the grid. Rows
    // are newest first within each day and across days.
    const QStringList day17{"2020/03/17 21:30:00|night17", "2020/03/17 08:00:00|morning 17"};
    QTest::newRow("one day of several") << QDate(2020, 3, 17) << QDate(2020, 3, 17) << day17;
    QTest::newRow("two days") << QDate(2020, 3, 17) << QDate(2020, 3, 18) << day18 + day17;
    QTest::newRow("no posts") << QDate(2020, 3, 1) << QDate(2020, 3, 15) << QStringList();
    // A start after the end gives an empty grid without an error.
    QTest::newRow("start after end") << QDate(2020, 3, 18) << QDate(2020, 3, 16) << QStringList();
}

void tst_Viewer::dateChange_fillsRange()
{
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    makeTree();
    const auto viewer = create();
    viewer->show();
    // March 1 to 31 holds all five posts of makeTree. The file in the backup folder isn't listed,
    // so each case then narrows from five rows.
    setRange(*viewer, QDate(2020, 3, 1), QDate(2020, 3, 31));
    QCOMPARE(gridRows(*viewer).size(), 5);

    setRange(*viewer, from, to);
    QTEST(gridRows(*viewer), "rows");
    QCOMPARE(m_platform.record->errors, QStringList());
}

void tst_Viewer::reopen_keepsRangeRefillsAndResetsWidths()
{
    makeTree();
    const auto viewer = create();
    viewer->show();
    setRange(*viewer, QDate(2020, 3, 16), QDate(2020, 3, 16));
    QCOMPARE(gridRows(*viewer), QStringList{"2020/03/16 10:00:00|only 16"});
    // Narrowed widths that the next showing must undo.
    grid(*viewer)->setColumnWidth(0, 50);
    grid(*viewer)->setColumnWidth(1, 60);
    viewer->close();

    // Written while the window is closed, so seeing this post after reopening shows that a showing
    // refills the grid.
    makePost(m_postDir, QStringLiteral("20200316230000"), "late 16");
    viewer->show();
    QCOMPARE(dateEdit(*viewer, "DateEdit_From")->text(), QStringLiteral("2020/03/16"));
    QCOMPARE(dateEdit(*viewer, "DateEdit_To")->text(), QStringLiteral("2020/03/16"));
    QCOMPARE(gridRows(*viewer), (QStringList{"2020/03/16 23:00:00|late 16", "2020/03/16 10:00:00|only 16"}));
    QCOMPARE(grid(*viewer)->columnWidth(0), 170);
    QVERIFY(postColumnFillsTheRest(*viewer));
}

void tst_Viewer::unreadablePosts_skippedWithOneError()
{
    makeTree();
    // Links to nothing list as post files but cannot be opened, even by root.
    const QString gone = m_dir->path() + QStringLiteral("/gone.txt");
    const QString newest = m_postDir + QStringLiteral("/20200318/20200318130000.txt");
    QVERIFY(QFile::link(gone, newest));
    QVERIFY(QFile::link(gone, m_postDir + QStringLiteral("/20200317/20200317000000.txt")));
    const auto viewer = create();
    setRange(*viewer, QDate(2020, 3, 17), QDate(2020, 3, 18));
    // Clears earlier messages, so only those raised by the showing count.
    m_platform.record->errors.clear();

    viewer->show();
    QCOMPARE(gridRows(*viewer), (QStringList{"2020/03/18 12:00:00|noon\t18", "2020/03/18 09:30:05|あ 18",
                                             "2020/03/17 21:30:00|night17", "2020/03/17 08:00:00|morning 17"}));
    // Both broken links give a single message. It names the first unreadable file, the newest at
    // 18th 13:00, and adds a count of the one other.
    QCOMPARE(m_platform.record->errors, QStringList{errors::OpenMessage(newest, ENOENT) +
                                                    QStringLiteral("\nほかに 1 件のファイルを読めませんでした")});
    QCOMPARE(grid(*viewer)->columnWidth(0), 170);
}

void tst_Viewer::unlistableDayFolder_otherDaysShownWithOneError()
{
    if (::geteuid() == 0) {
        // Root lists any folder, so the test runs again as a user whom the mode stops.
        const std::optional<testutil::Run> run = runAsNobody({QString::fromLatin1(QTest::currentTestFunction())});
        if (!run)
            QSKIP("no unprivileged user can run this program here");
        QVERIFY2(run->exitCode == 0, run->output.constData());
        return;
    }
    makeTree();
    const QString day17 = m_postDir + QStringLiteral("/20200317");
    // Removes every permission from the 17th's folder. The guard gives the owner's back, so
    // cleanup can delete the tree even if a check fails.
    QVERIFY(QFile::setPermissions(day17, {}));
    const auto restore =
        qScopeGuard([&] { QFile::setPermissions(day17, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner); });
    const auto viewer = create();
    setRange(*viewer, QDate(2020, 3, 16), QDate(2020, 3, 18));
    m_platform.record->errors.clear();

    viewer->show();

    QCOMPARE(gridRows(*viewer),
             (QStringList{"2020/03/18 12:00:00|noon\t18", "2020/03/18 09:30:05|あ 18", "2020/03/16 10:00:00|only 16"}));
    // The 17th is skipped, the 16th and 18th are still shown, and one listing message carries
    // EACCES.
    QCOMPARE(m_platform.record->errors, QStringList{errors::ListMessage(day17, errors::SystemDescription(EACCES))});
}

void tst_Viewer::missingPostDir_emptiesGridWithOneError()
{
    makeTree();
    const auto viewer = create();
    viewer->show();
    QCOMPARE(gridRows(*viewer).size(), 2);

    // Points the viewer at a folder that doesn't exist. The next change of From runs a fill that
    // reads the new path.
    m_postDir = m_dir->path() + QStringLiteral("/Elsewhere");
    dateEdit(*viewer, "DateEdit_From")->setDate(QDate(2020, 3, 17));
    QCOMPARE(gridRows(*viewer), QStringList());
    QCOMPARE(m_platform.record->errors, QStringList{QString::fromUtf16(errors::PathNotFound)});
}

void tst_Viewer::export_writesRowsInCodePage_data()
{
    QTest::addColumn<QByteArray>("codePage");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QString>("proposed");
    QTest::addColumn<QByteArray>("bytes");
    // The first rows the two code-page cases share. The tab inside "noon\t18" is kept in the
    // export.
    const QByteArray rows = "2020/03/18 12:00:00\tnoon\t18\r\n2020/03/18 09:30:05\t";
    // The UTF-8 case starts with the mark. The CP932 case writes no mark and gives あ in that code
    // page's own bytes.
    QTest::newRow("UTF-8") << QByteArray("UTF-8") << QDate(2020, 3, 18) << "Posts_20200318_20200318.txt"
                           << "\xEF\xBB\xBF" + rows + "\xE3\x81\x82 18\r\n";
    QTest::newRow("CP932") << QByteArray("CP932") << QDate(2020, 3, 18) << "Posts_20200318_20200318.txt"
                           << rows + "\x82\xA0 18\r\n";
    // From the 19th is after To the 18th, so the grid is empty and the proposal uses both dates as
    // they stand. UTF-8 then writes only the mark, and CP932 writes zero bytes.
    QTest::newRow("UTF-8, empty grid") << QByteArray("UTF-8") << QDate(2020, 3, 19) << "Posts_20200319_20200318.txt"
                                       << QByteArray("\xEF\xBB\xBF");
    QTest::newRow("CP932, empty grid") << QByteArray("CP932") << QDate(2020, 3, 19) << "Posts_20200319_20200318.txt"
                                       << QByteArray();
}

void tst_Viewer::export_writesRowsInCodePage()
{
    QFETCH(QByteArray, codePage);
    QFETCH(QDate, from);
    store::SetAnsiCodePage(codePage);
    makeTree();
    const auto viewer = create();
    viewer->show();
    dateEdit(*viewer, "DateEdit_From")->setDate(from);
    const QString target = m_dir->path() + QStringLiteral("/out.txt");
    // The 200 bytes are longer than any expected output, so the export must replace the file
    // rather than write over its start or append.
    writeBytes(target, QByteArray(200, 'x'));
    m_platform.record->exportAnswer = target;

    viewer->findChild<QPushButton *>(QStringLiteral("Btn_Opt"))->click();
    QFETCH(QString, proposed);
    QCOMPARE(m_platform.record->exportProposals, QStringList{proposed});
    QTEST(readBytes(target), "bytes");
    QCOMPARE(m_platform.record->errors, QStringList());
}

void tst_Viewer::export_proposesRangeName()
{
    // With no posts and no showing, the proposal is still named from the two date edits.
    const auto viewer = create();
    setRange(*viewer, QDate(2020, 3, 1), QDate(2020, 3, 18));
    viewer->findChild<QPushButton *>(QStringLiteral("Btn_Opt"))->click();
    QCOMPARE(m_platform.record->exportProposals, QStringList{"Posts_20200301_20200318.txt"});
}

void tst_Viewer::export_cancelled_writesNothing()
{
    makeTree();
    const auto viewer = create();
    viewer->show();
    // An empty answer is how the recorder reports a cancelled dialog.
    m_platform.record->exportAnswer.clear();

    viewer->findChild<QPushButton *>(QStringLiteral("Btn_Opt"))->click();
    QCOMPARE(m_platform.record->exportProposals.size(), 1);
    // Only the post folder remains, so no export file was made.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{"Posts"});
    QCOMPARE(m_platform.record->errors, QStringList());
}

void tst_Viewer::export_cannotCreate_reportsAndWritesNothing()
{
    makeTree();
    const auto viewer = create();
    viewer->show();
    // A plain file stands where the export's folder should be.
    const QString blocker = m_dir->path() + QStringLiteral("/blocker");
    writeBytes(blocker, "in the way");
    const QString target = blocker + QStringLiteral("/out.txt");
    m_platform.record->exportAnswer = target;

    viewer->findChild<QPushButton *>(QStringLiteral("Btn_Opt"))->click();
    // Creating a file under a plain file fails with ENOTDIR, and the viewer reports that through
    // the platform.
    QCOMPARE(m_platform.record->errors, QStringList{errors::CreateMessage(target, ENOTDIR)});
    QCOMPARE(readBytes(blocker), QByteArray("in the way"));
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name),
             (QStringList{"Posts", "blocker"}));
    // The failed export leaves the blocker's bytes and the grid's two rows unchanged.
    QCOMPARE(gridRows(*viewer).size(), 2);
}

void tst_Viewer::ctrlC_copiesSelectedRowsAsExported_data()
{
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<QString>("clipboard");
    // Copying uses the export's row format: a tab, a CRLF and no UTF-8 mark. The range 17–18 makes
    // rows 0 to 3 noon, あ, night and morning.
    QTest::newRow("one row") << QList<int>{2} << "2020/03/17 21:30:00\tnight17\r\n";
    // Selected as 3 then 0, yet copied in the grid's order, so row 0 comes first.
    QTest::newRow("rows in the grid's order") << QList<int>{3, 0}
                                              << "2020/03/18 12:00:00\tnoon\t18\r\n"
                                                 "2020/03/17 08:00:00\tmorning 17\r\n";
    QTest::newRow("every row") << QList<int>{0, 1, 2, 3}
                               << "2020/03/18 12:00:00\tnoon\t18\r\n"
                                  "2020/03/18 09:30:05\tあ 18\r\n"
                                  "2020/03/17 21:30:00\tnight17\r\n"
                                  "2020/03/17 08:00:00\tmorning 17\r\n";
    // With nothing selected, Ctrl+C leaves the clipboard as it was.
    QTest::newRow("nothing selected") << QList<int>{} << "left alone";
}

void tst_Viewer::ctrlC_copiesSelectedRowsAsExported()
{
    QFETCH(QList<int>, selected);
    makeTree();
    const auto viewer = create();
    viewer->show();
    setRange(*viewer, QDate(2020, 3, 17), QDate(2020, 3, 18));
    viewer->activateWindow();
    // The key click only reaches the grid once the window is active and the grid has focus.
    QVERIFY(QTest::qWaitForWindowActive(viewer.get()));
    grid(*viewer)->setFocus();
    selectRows(*viewer, selected);
    QApplication::clipboard()->setText(QStringLiteral("left alone"));

    QTest::keyClick(grid(*viewer), Qt::Key_C, Qt::ControlModifier);
    QTEST(QApplication::clipboard()->text(), "clipboard");
}

void tst_Viewer::contextMenuCopy_copiesSelectedRows()
{
    makeTree();
    const auto viewer = create();
    viewer->show();
    selectRows(*viewer, {1});
    // The context menu is built from the grid's own actions, so triggering the action stands in
    // for choosing it from the menu.
    QCOMPARE(grid(*viewer)->contextMenuPolicy(), Qt::ActionsContextMenu);
    const QList<QAction *> menu = grid(*viewer)->actions();
    QCOMPARE(menu.size(), 1);
    QCOMPARE(menu.first()->text(), QStringLiteral("コピー"));

    menu.first()->trigger();
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("2020/03/18 09:30:05\tあ 18\r\n"));
}

void tst_Viewer::textTooltip_showsWholePostAsWritten_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("shown");
    // The tooltip turns CRLF into LF and drops the trailing line break, so "night\r\n\r\n17\r\n"
    // shows "night\n\n17".
    QTest::newRow("line breaks") << QByteArray("night\r\n\r\n17\r\n") << "night\n\n17";
    QTest::newRow("tabs and blanks") << QByteArray("a\tb  c\r\n d") << "a\tb  c\n d";
    // Even after shownTip renders it as QToolTip would, text that looks like HTML must come out
    // exactly as written.
    QTest::newRow("looks like HTML") << QByteArray("<b>bold</b> &amp;\r\n<br>") << "<b>bold</b> &amp;\n<br>";
}

void tst_Viewer::textTooltip_showsWholePostAsWritten()
{
    QFETCH(QByteArray, bytes);
    makePost(m_postDir, QStringLiteral("20200318100000"), bytes);
    // An empty post at 09:00 sorts below the 10:00 one, so it is row 1.
    makePost(m_postDir, QStringLiteral("20200318090000"), QByteArray());
    const auto viewer = create();
    viewer->show();
    const QAbstractItemModel *model = grid(*viewer)->model();
    QCOMPARE(model->rowCount(), 2);

    QTEST(shownTip(model->index(0, 1).data(Qt::ToolTipRole)), "shown");
    // The date column has no tooltip.
    QVERIFY(!model->index(0, 0).data(Qt::ToolTipRole).isValid());
    // An empty post has nothing to show.
    QVERIFY(!model->index(1, 1).data(Qt::ToolTipRole).isValid());
}

void tst_Viewer::creation_filterAllDaysAndCount()
{
    const auto viewer = create();
    QCOMPARE(filterEdit(*viewer)->text(), QString());
    QCOMPARE(filterEdit(*viewer)->placeholderText(), QStringLiteral("絞り込み"));
    QCOMPARE(viewer->findChild<QPushButton *>(QStringLiteral("Btn_AllDays"))->text(), QStringLiteral("全期間"));
    QWidget *top = viewer->findChild<QWidget *>(QStringLiteral("Pnl_Top"));
    QVERIFY(top->isAncestorOf(filterEdit(*viewer)));
    QVERIFY(top->isAncestorOf(viewer->findChild<QPushButton *>(QStringLiteral("Btn_AllDays"))));
    // The count reads 0 before any fill has run.
    QCOMPARE(hits(*viewer), QStringLiteral("0 件"));
}

void tst_Viewer::filter_showsMatchingRowsAndCount_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("rows");
    const QString noon = QStringLiteral("2020/03/18 12:00:00|noon\t18");
    const QString a18 = QStringLiteral("2020/03/18 09:30:05|あ 18");
    const QString night = QStringLiteral("2020/03/17 21:30:00|night17");
    const QString morning = QStringLiteral("2020/03/17 08:00:00|morning 17");
    const QString only = QStringLiteral("2020/03/16 10:00:00|only 16");
    // Blanks, including a full-width space and a tab, count as no filter. Full-width capitals fold
    // to match noon. All words separated by blanks must match. "ht1" finds night17 because line
    // breaks are removed before matching. Hiragana doesn't match katakana.
    QTest::newRow("no filter") << "" << QStringList{noon, a18, night, morning, only};
    QTest::newRow("blanks only") << " 　\t" << QStringList{noon, a18, night, morning, only};
    QTest::newRow("full-width upper case") << "ＮＯＯＮ" << QStringList{noon};
    QTest::newRow("one word, several rows") << "17" << QStringList{night, morning};
    QTest::newRow("two words") << "17 ｍorn" << QStringList{morning};
    QTest::newRow("across the removed line break") << "ht1" << QStringList{night};
    QTest::newRow("one hiragana") << "あ" << QStringList{a18};
    QTest::newRow("katakana is not hiragana") << "ア" << QStringList();
    QTest::newRow("a tab in the post, words around it") << "noon　18" << QStringList{noon};
    QTest::newRow("nothing") << "zzz" << QStringList();
}

void tst_Viewer::filter_showsMatchingRowsAndCount()
{
    QFETCH(QString, filter);
    QFETCH(QStringList, rows);
    const auto viewer = showTree();
    // All five posts of 16–18 March are counted before the filter is set.
    QCOMPARE(hits(*viewer), QStringLiteral("5 件"));

    filterEdit(*viewer)->setText(filter);
    QCOMPARE(gridRows(*viewer), rows);
    QCOMPARE(hits(*viewer), QStringLiteral("%1 件").arg(rows.size()));
    QCOMPARE(m_platform.record->errors, QStringList());
}

void tst_Viewer::filter_everyKeystroke()
{
    const auto viewer = showTree();
    QVERIFY(QTest::qWaitForWindowActive(viewer.get()));
    filterEdit(*viewer)->setFocus();
    // The filter runs at the keystroke itself: no timer, no event loop in between.
    const QList<QPair<Qt::Key, int>> steps{{Qt::Key_N, 4}, {Qt::Key_I, 2}, {Qt::Key_G, 1}, {Qt::Key_Backspace, 2}};
    // Each letter filters at once: n leaves noon, night, morning and only. ni leaves night and
    // morning, and nig leaves night. Backspace returns to ni and its two rows.
    for (const auto &[key, rows] : steps) {
        QTest::keyClick(filterEdit(*viewer), key);
        QCOMPARE(grid(*viewer)->model()->rowCount(), rows);
        QCOMPARE(hits(*viewer), QStringLiteral("%1 件").arg(rows));
    }
    QCOMPARE(filterEdit(*viewer)->text(), QStringLiteral("ni"));
}

void tst_Viewer::filter_keptAcrossRangeChanges()
{
    makeTree();
    const auto viewer = create();
    viewer->show();
    filterEdit(*viewer)->setText(QStringLiteral("1"));
    // "1" matches both of the 18th's posts, through "18".
    QCOMPARE(gridRows(*viewer).size(), 2);

    setRange(*viewer, QDate(2020, 3, 16), QDate(2020, 3, 17));
    // The filter stays across a change of range: all three posts of 16–17 March contain "1".
    QCOMPARE(gridRows(*viewer), (QStringList{"2020/03/17 21:30:00|night17", "2020/03/17 08:00:00|morning 17",
                                             "2020/03/16 10:00:00|only 16"}));
    QCOMPARE(hits(*viewer), QStringLiteral("3 件"));
    // To before From empties the grid, but the filter text is left as it was.
    dateEdit(*viewer, "DateEdit_To")->setDate(QDate(2020, 3, 15));
    QCOMPARE(gridRows(*viewer), QStringList());
    QCOMPARE(hits(*viewer), QStringLiteral("0 件"));
    QCOMPARE(filterEdit(*viewer)->text(), QStringLiteral("1"));
}

void tst_Viewer::filter_exportWritesShownRows_data()
{
    QTest::addColumn<QByteArray>("codePage");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QByteArray>("bytes");
    // Only the rows the filter leaves are written, in the code page's form. When no row is shown,
    // UTF-8 still writes its mark.
    QTest::newRow("UTF-8, two rows") << QByteArray("UTF-8") << "17"
                                     << QByteArray("\xEF\xBB\xBF"
                                                   "2020/03/17 21:30:00\tnight17\r\n"
                                                   "2020/03/17 08:00:00\tmorning 17\r\n");
    QTest::newRow("CP932, a tab kept") << QByteArray("CP932") << "18"
                                       << QByteArray("2020/03/18 12:00:00\tnoon\t18\r\n"
                                                     "2020/03/18 09:30:05\t\x82\xA0 18\r\n");
    QTest::newRow("UTF-8, no row") << QByteArray("UTF-8") << "zzz" << QByteArray("\xEF\xBB\xBF");
}

void tst_Viewer::filter_exportWritesShownRows()
{
    QFETCH(QByteArray, codePage);
    QFETCH(QString, filter);
    store::SetAnsiCodePage(codePage);
    const auto viewer = showTree();
    filterEdit(*viewer)->setText(filter);
    const QString target = m_dir->path() + QStringLiteral("/out.txt");
    m_platform.record->exportAnswer = target;

    viewer->findChild<QPushButton *>(QStringLiteral("Btn_Opt"))->click();
    QCOMPARE(m_platform.record->exportProposals, QStringList{"Posts_20200316_20200318.txt"});
    QTEST(readBytes(target), "bytes");
    QCOMPARE(m_platform.record->errors, QStringList());
}

void tst_Viewer::filter_ctrlCCopiesShownRows()
{
    const auto viewer = showTree();
    QVERIFY(QTest::qWaitForWindowActive(viewer.get()));
    // "o" leaves noon, morning 17 and only 16. Rows 2 and 0 are "only 16" and "noon", copied in
    // the grid's order.
    filterEdit(*viewer)->setText(QStringLiteral("o"));
    QCOMPARE(gridRows(*viewer).size(), 3);
    grid(*viewer)->setFocus();
    selectRows(*viewer, {2, 0});

    QTest::keyClick(grid(*viewer), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("2020/03/18 12:00:00\tnoon\t18\r\n"
                                                               "2020/03/16 10:00:00\tonly 16\r\n"));
}

void tst_Viewer::filter_marksMatchesInPostColumn()
{
    // Shown as "ｶﾞス and GAS". The half-width katakana with its separate voicing mark is three
    // UTF-16 units.
    makePost(m_postDir, QStringLiteral("20200318120000"), "\xEF\xBB\xBF\xEF\xBD\xB6\xEF\xBE\x9E\xE3\x82\xB9 and GAS");
    makePost(m_postDir, QStringLiteral("20200318110000"), "nothing here");
    const auto viewer = create();
    viewer->show();
    QCOMPARE(gridRows(*viewer).size(), 2);
    QCOMPARE(markedPixels(*viewer, 0), 0);
    const QAbstractItemModel *model = grid(*viewer)->model();

    // Each word is matched with width and case folded. ガス finds ｶﾞス at {0,3}. gas finds GAS at
    // {8,3}, since ｶﾞス takes 3 units and " and " 5. Each range is a start and length in the shown
    // text.
    filterEdit(*viewer)->setText(QStringLiteral("ガス gas"));
    QCOMPARE(gridRows(*viewer), QStringList{"2020/03/18 12:00:00|ｶﾞス and GAS"});
    QCOMPARE(model->index(0, 1).data(PostRowsModel::MatchRangesRole).value<QList<rowfilter::Range>>(),
             (QList<rowfilter::Range>{{0, 3}, {8, 3}}));
    // Only the post column carries match ranges.
    QVERIFY(!model->index(0, 0).data(PostRowsModel::MatchRangesRole).isValid());
    QVERIFY(markedPixels(*viewer, 0) > 0);

    // "no" hides the ｶﾞス post, so row 0 is now "nothing here" with its match at {0,2}.
    filterEdit(*viewer)->setText(QStringLiteral("no"));
    QCOMPARE(model->index(0, 1).data(PostRowsModel::MatchRangesRole).value<QList<rowfilter::Range>>(),
             (QList<rowfilter::Range>{{0, 2}}));
    QCOMPARE(model->index(0, 1).data().toString(), QStringLiteral("nothing here"));
    filterEdit(*viewer)->clear();
    // Once the filter is cleared, both posts show again and row 1 has no marked pixels.
    QCOMPARE(markedPixels(*viewer, 1), 0);
}

void tst_Viewer::allDays_fullFolder_firstToLastDay()
{
    makeTree();
    // This post's day folder is the earliest, so it becomes All Days' From.
    makePost(m_postDir, QStringLiteral("20191231235959"), "last year");
    const auto viewer = create();
    viewer->show();
    QCOMPARE(gridRows(*viewer).size(), 2);

    viewer->findChild<QPushButton *>(QStringLiteral("Btn_AllDays"))->click();
    // All Days sets From to the earliest day folder and To to the latest. The grid then holds all
    // six posts, the 2019 one last.
    QCOMPARE(dateEdit(*viewer, "DateEdit_From")->text(), QStringLiteral("2019/12/31"));
    QCOMPARE(dateEdit(*viewer, "DateEdit_To")->text(), QStringLiteral("2020/03/18"));
    QCOMPARE(gridRows(*viewer).size(), 6);
    QCOMPARE(gridRows(*viewer).last(), QStringLiteral("2019/12/31 23:59:59|last year"));
    QCOMPARE(hits(*viewer), QStringLiteral("6 件"));
    QCOMPARE(m_platform.record->errors, QStringList());
}

void tst_Viewer::allDays_noDayFolder_today_data()
{
    QTest::addColumn<QStringList>("folders");
    QTest::newRow("empty post folder") << QStringList();
    // "2020031" is too short to be a day and "backup" is no day. With no day folder, All Days
    // falls back to today from the clock.
    QTest::newRow("only folders that are no days") << QStringList{"backup", "2020031"};
}

void tst_Viewer::allDays_noDayFolder_today()
{
    QFETCH(QStringList, folders);
    QVERIFY(QDir().mkpath(m_postDir));
    makeFolders(m_postDir, folders);
    const auto viewer = create();
    setRange(*viewer, QDate(2020, 1, 1), QDate(2020, 2, 1));
    viewer->show();

    viewer->findChild<QPushButton *>(QStringLiteral("Btn_AllDays"))->click();
    QCOMPARE(dateEdit(*viewer, "DateEdit_From")->date(), QDate(2020, 3, 18));
    QCOMPARE(dateEdit(*viewer, "DateEdit_To")->date(), QDate(2020, 3, 18));
    QCOMPARE(gridRows(*viewer), QStringList());
    QCOMPARE(hits(*viewer), QStringLiteral("0 件"));
    QCOMPARE(m_platform.record->errors, QStringList());
}

void tst_Viewer::allDays_missingPostDir_reportedRangeKept()
{
    // Without makeTree, no post folder exists. All Days reports it and leaves the range as set.
    const auto viewer = create();
    setRange(*viewer, QDate(2020, 1, 1), QDate(2020, 2, 1));
    m_platform.record->errors.clear();
    viewer->findChild<QPushButton *>(QStringLiteral("Btn_AllDays"))->click();
    QCOMPARE(m_platform.record->errors, QStringList{QString::fromUtf16(errors::PathNotFound)});
    QCOMPARE(dateEdit(*viewer, "DateEdit_From")->date(), QDate(2020, 1, 1));
    QCOMPARE(dateEdit(*viewer, "DateEdit_To")->date(), QDate(2020, 2, 1));
}

void tst_Viewer::searchAll_setsWholeRangeAndFilterForTheShowing()
{
    makeTree();
    const auto viewer = create();
    // SearchAll sets both range and filter before the window is shown, and the grid fills only at
    // the showing. The full-width ＭＯＲＮ still matches "morning".
    viewer->SearchAll(QStringLiteral("ＭＯＲＮ"));
    QCOMPARE(dateEdit(*viewer, "DateEdit_From")->text(), QStringLiteral("2020/03/16"));
    QCOMPARE(dateEdit(*viewer, "DateEdit_To")->text(), QStringLiteral("2020/03/18"));
    QCOMPARE(filterEdit(*viewer)->text(), QStringLiteral("ＭＯＲＮ"));

    viewer->show();
    QCOMPARE(gridRows(*viewer), QStringList{"2020/03/17 08:00:00|morning 17"});
    QCOMPARE(hits(*viewer), QStringLiteral("1 件"));
    QCOMPARE(m_platform.record->errors, QStringList());
}

void tst_Viewer::resize_postColumnAndButtonFollow_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("posts");
    // Two posts need no vertical scroll bar, but sixty do. The post column must then fit beside
    // that scroll bar without a horizontal one.
    QTest::newRow("default size, few rows") << 598 << 2;
    QTest::newRow("default size, a scroll bar of rows") << 598 << 60;
    QTest::newRow("wider") << 900 << 60;
}

void tst_Viewer::resize_postColumnAndButtonFollow()
{
    QFETCH(int, width);
    QFETCH(int, posts);
    for (int i = 0; i < posts; ++i)
        makePost(m_postDir, QStringLiteral("202003181%1").arg(i, 4, 10, QLatin1Char('0')), QByteArray(300, 'x'));
    const auto viewer = create();
    viewer->show();
    viewer->resize(width, 480);
    // Waits until the layout passes the new width to the grid. processEvents then lets the viewer
    // refit the columns.
    QTRY_COMPARE(grid(*viewer)->width(), width);
    QApplication::processEvents();

    QVERIFY(postColumnFillsTheRest(*viewer));
    // At height 480 the grid shows about ten rows, so only the sixty-post cases scroll.
    QCOMPARE(grid(*viewer)->verticalScrollBar()->isVisible(), posts > 10);
    auto *opt = viewer->findChild<QPushButton *>(QStringLiteral("Btn_Opt"));
    // Btn_Opt is anchored 14 pixels from the right edge. At 598 wide its x is 598 − 14 − 88 = 496,
    // and at 900 wide it is 798.
    QCOMPARE(opt->geometry(), QRect(width - 14 - 88, 11, 88, 25));
    const QRect filter = filterEdit(*viewer)->geometry();
    // The filter edit stretches between Btn_AllDays and Btn_Opt, with a 6-pixel gap on each side.
    QCOMPARE(filter.right() + 1 + 6, opt->x());
    QCOMPARE(filter.left(),
             viewer->findChild<QPushButton *>(QStringLiteral("Btn_AllDays"))->geometry().right() + 1 + 6);
}

QTEST_MAIN(tst_Viewer)
#include "tst_viewer.moc"
