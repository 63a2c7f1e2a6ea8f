/*
 * Reduces timed runs to their median, minimum and maximum, sorting a copy of its own, and formats
 * the three for the reports.
 */
#include "bench_stats.h"

#include <algorithm>

Spread spreadOf(std::vector<double> ms)
{
    if (ms.empty())
        return {};
    std::sort(ms.begin(), ms.end());
    const size_t n = ms.size();
    // An even count averages the two middle values: 1, 2, 4, 8 gives 3.
    const double median = n % 2 ? ms[n / 2] : (ms[n / 2 - 1] + ms[n / 2]) / 2;
    return {median, ms.front(), ms.back()};
}

QString spreadText(const Spread &spread)
{
    return QStringLiteral("%1 (%2-%3) ms")
        .arg(spread.median, 0, 'f', 2)
        .arg(spread.min, 0, 'f', 2)
        .arg(spread.max, 0, 'f', 2);
}
