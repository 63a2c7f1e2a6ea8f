/*
 * Times the post viewer and the heat-map against floors that do the least the same work could.
 * benchViewer shows a viewer on the post folder and measures the heap each row holds after the
 * whole-range fill. It then times the fill, the whole-range button and four filter words.
 * benchHeatMap times the heat-map's counts for each folder of names against a name-counting floor
 * and against the viewer's fill of one year. Every figure goes through paired, which runs floor
 * and figure in turn and reduces each side to a Spread of median, lowest and highest. The viewer
 * must be shown before its named children are found and driven.
 */
#include "bench_viewer.h"

#include "F_Viewer.h"
#include "bench_stats.h"
#include "bench_window.h"
#include "heatmap.h"
#include "rowfilter.h"
#include "viewerrows.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <malloc.h>
#include <numeric>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Runs for each side in paired; each floor run is followed at once by a figure run.
constexpr int PairedRuns = 9;

// Wall time of one call in milliseconds, from the timer's nanosecond count.
double timeMs(const std::function<void()> &run)
{
    QElapsedTimer timer;
    timer.start();
    run();
    return double(timer.nsecsElapsed()) / 1e6;
}

// The floor and the figure in turn, so both see the same state of the machine and its caches;
// reset, untimed, undoes what the figure did.
std::pair<Spread, Spread> paired(
    const std::function<void()> &floor, const std::function<void()> &figure, const std::function<void()> &reset = [] {})
{
    // The pair returned holds floor times first and figure times second, the order print unpacks
    // them in.
    std::vector<double> floorMs, figureMs;
    for (int run = 0; run < PairedRuns; ++run) {
        floorMs.push_back(timeMs(floor));
        figureMs.push_back(timeMs(figure));
        // reset runs outside both timings; after a keystroke it empties the filter, so the next
        // figure run types into an empty field instead of finding the word already set.
        reset();
    }
    return {spreadOf(floorMs), spreadOf(figureMs)};
}

void print(const char *what, const std::pair<Spread, Spread> &times)
{
    const auto &[floor, figure] = times;
    // The last number is figure over floor: a 3.00 ms figure next to a 1.50 ms floor prints 2.00x.
    std::printf("  %s: %.2f ms (%.2f-%.2f) next to its floor %.2f ms (%.2f-%.2f), %.2fx\n", what, figure.median,
                figure.min, figure.max, floor.median, floor.min, floor.max, figure.median / floor.median);
}

// The least any filter does: one search of each row's folded text for the folded word.
qsizetype bareSearch(const QList<viewerrows::Row> &rows, const QString &word)
{
    // Views the UTF-16 buffers in place, so the floor pays for no conversion or copy, only for the
    // search.
    const std::u16string_view needle(reinterpret_cast<const char16_t *>(word.utf16()), size_t(word.size()));
    qsizetype found = 0;
    for (const viewerrows::Row &row : rows) {
        const std::u16string_view text(reinterpret_cast<const char16_t *>(row.folded.utf16()),
                                       size_t(row.folded.size()));
        // Counts the rows that match, giving the loop a result the caller can store.
        found += text.find(needle) != std::u16string_view::npos;
    }
    return found;
}

// The bytes of the strings a row holds, counting a text shared with another once.
long long payloadBytes(const viewerrows::Row &row)
{
    // A string's bytes are taken as its capacity plus one UTF-16 unit, two bytes each, plus a
    // fixed 16; a capacity of 9 counts (9+1)*2+16 = 36 bytes.
    const auto bytes = [](const QString &text) { return (long long)(text.capacity() + 1) * 2 + 16; };
    long long total = bytes(row.dateText) + bytes(row.text) + bytes(row.wholeText);
    // When folded shares text's buffer, its bytes are already in the total, and adding them would
    // count them twice.
    if (!row.folded.isSharedWith(row.text))
        total += bytes(row.folded);
    return total;
}

} // namespace

void benchViewer(const QString &exeDir, const QString &postDir, const QDate &first, const QDate &last,
                 const std::function<void()> &readFloor)
{
    QString postFolder = postDir;
    // The lambda holds postFolder by reference, so the local must outlive the viewer; both live
    // until this function returns.
    TFrm_Viewer viewer(benchPlatform(exeDir), [&postFolder] { return postFolder; });
    viewer.show();
    // A window that never shows is reported, and the timings still run.
    if (!QTest::qWaitForWindowExposed(&viewer))
        std::fprintf(stderr, "the viewer was not exposed\n");
    auto *allDays = viewer.findChild<QPushButton *>(QStringLiteral("Btn_AllDays"));
    auto *filter = viewer.findChild<QLineEdit *>(QStringLiteral("Edit_Filter"));
    // findChild gives null when no child has the name, so the viewer must build all three of
    // these.
    const QAbstractItemModel *model = viewer.findChild<QTableView *>(QStringLiteral("Grd_Post"))->model();

    // The heap in use, not the resident set: freed memory that the heap reuses would hide a part.
    const size_t before = ::mallinfo2().uordblks;
    // This first click is the whole-range fill whose heap growth is measured; processEvents lets
    // its queued work finish inside the measurement.
    allDays->click();
    QApplication::processEvents();
    const long long rows = model->rowCount();
    // uordblks counts allocated bytes, so the difference is what the fill left allocated, divided
    // over the rows shown; with zero rows the figure is 0, not a division by zero.
    const double perRow = rows ? double(::mallinfo2().uordblks - before) / double(rows) : 0;

    // Dates become yyyyMMdd integers, the form ReadRange takes for its bounds; 2024-03-05 gives
    // 20240305.
    const int start = first.toString(QStringLiteral("yyyyMMdd")).toInt();
    const int end = last.toString(QStringLiteral("yyyyMMdd")).toInt();
    // An untimed read of the same range gives the rows whose string bytes are printed beside the
    // heap figure.
    const QList<viewerrows::Row> all = viewerrows::ReadRange(postDir, start, end).rows;
    long long payload = 0;
    for (const viewerrows::Row &row : all)
        payload += payloadBytes(row);

    std::printf("post viewer over the whole range, %lld rows; median (lowest-highest) of %d runs, each next to its "
                "floor in turn:\n",
                rows, PairedRuns);
    std::printf("  memory: %.0f bytes per row (heap in use after the fill; the row's strings hold %.0f of them)\n",
                perRow, double(payload) / double(all.size()));
    // ReadRange's result is thrown away, so only the reading and the folding are timed against
    // readFloor.
    print("fill (rows read and folded)", paired(readFloor, [&] { viewerrows::ReadRange(postDir, start, end); }));
    // The button click takes in the grid and the count as well as the fill, so its ratio can be
    // held against the fill's.
    print("全期間 in the window (fill, grid and count)", paired(readFloor, [&] {
              allDays->click();
              QApplication::processEvents();
          }));
    for (const auto &keystroke : {std::pair("\"zzz\", matches none", QStringLiteral("zzz")),
                                  std::pair("\"second\", matches half", QStringLiteral("second")),
                                  std::pair("\"日\", one Japanese character", QStringLiteral("日")),
                                  std::pair("\"#日記\", a whole tag", QStringLiteral("#日記"))}) {
        // Plain names, not a structured binding: clang 14 cannot capture one in the lambdas below.
        const char *what = keystroke.first;
        const QString &word = keystroke.second;
        // Folds the word the way the filter does, so the bare search looks for what MatchingRows
        // looks for; first() needs Words to give at least one word.
        const QString folded = rowfilter::Words(word).first();
        qsizetype shown = 0;
        std::printf("  keystroke %s:\n", what);
        volatile qsizetype found = 0; // keeps the search from being optimised away
        const auto floor = [&] { found = bareSearch(all, folded); };
        // The filter alone, without the window: the matching rows are worked out and thrown away.
        print("filter of the rows", paired(floor, [&] { viewerrows::MatchingRows(all, rowfilter::Words(word)); }));
        print("typed into the window (filter, grid, count, repaint)", paired(
                                                                          floor,
                                                                          [&] {
                                                                              // Covers everything the window does from setText
                                                                              // until the events are drained; the row count taken
                                                                              // then is printed after the pair.
                                                                              filter->setText(word);
                                                                              QApplication::processEvents();
                                                                              shown = model->rowCount();
                                                                          },
                                                                          [&] {
                                                                              // Emptying the filter is untimed, so each typed run
                                                                              // starts from the full grid.
                                                                              filter->clear();
                                                                              QApplication::processEvents();
                                                                          }));
        // The count from the last typed run, which shows how many rows the repaint had to fill.
        std::printf("    %lld rows shown\n", static_cast<long long>(shown));
    }
}

// Times heatmap::CountPosts over the heat-map's days for each folder, next to countFloor over the
// same span, and holds each median against the median of one year's viewer fill.
void benchHeatMap(
    const QList<QPair<QString, int>> &folders, const QString &postDir, const QDate &last,
    const std::function<long long(const QString &folder, const QDate &first, const QDate &last)> &countFloor)
{
    const QDate firstDay = heatmap::FirstDay(last);
    // The floor gets firstDay and lastDay, the span of Days days that CountPosts reads, so both
    // count the same day folders.
    constexpr int Days = heatmap::Weeks * heatmap::DaysPerWeek;
    const QDate lastDay = firstDay.addDays(Days - 1);
    std::printf("heat-map of the 53 weeks up to %s (%d days, file names only); median (lowest-highest) of %d runs:\n",
                qPrintable(last.toString(Qt::ISODate)), Days, PairedRuns);
    // The year up to last starts the day after the same date a year before; a last of 2024-06-30
    // gives 20230701 to 20240630.
    const int start = last.addYears(-1).addDays(1).toString(QStringLiteral("yyyyMMdd")).toInt();
    const int end = last.toString(QStringLiteral("yyyyMMdd")).toInt();
    volatile long long counted = 0; // keeps the floor from being optimised away
    // The fill of the year up to last, read and folded: what the heat-map is held against.
    const auto yearFill = paired([] {}, [&] { viewerrows::ReadRange(postDir, start, end); }).second;
    // An extra untimed read gives the row count for the label.
    std::printf("  viewer's fill of one year (%lld rows): %.2f ms (%.2f-%.2f)\n",
                static_cast<long long>(viewerrows::ReadRange(postDir, start, end).rows.size()), yearFill.median,
                yearFill.min, yearFill.max);
    for (const auto &entry : folders) {
        const QString &folder = entry.first;
        const int years = entry.second;
        qsizetype posts = 0;
        // The floor's count goes into a volatile so the call can't be dropped; the figure sums the
        // per-day counts into posts for the label.
        const auto times = paired([&] { counted = countFloor(folder, firstDay, lastDay); },
                                  [&] {
                                      const QList<int> counts = heatmap::CountPosts(folder, firstDay, Days);
                                      posts = std::accumulate(counts.cbegin(), counts.cend(), qsizetype(0));
                                  });
        const std::string what =
            std::to_string(years) + " years of names (" + std::to_string(posts) + " posts counted)";
        print(what.c_str(), times);
        // Heat-map median over fill median; 2 ms against 40 ms prints 0.050.
        std::printf("    %.3f of the fill of one year (at most 0.1)\n", times.second.median / yearFill.median);
    }
}
