#include "heatmap.h"

#include "store.h"

namespace heatmap {

QDate FirstDay(const QDate &lastDay)
{
    const QDate monday = lastDay.addDays(1 - lastDay.dayOfWeek());
    return monday.addDays(-DaysPerWeek * (Weeks - 1));
}

QDate DayAt(const QDate &firstDay, int row, int column)
{
    return firstDay.addDays(qint64(column) * DaysPerWeek + row);
}

QList<int> CountPosts(const QString &postDir, const QDate &firstDay, int days)
{
    // Each day's folder is looked up by its name rather than found in a listing of the post
    // folder, so the cost stays that of the days shown however many years the folder holds.
    QList<int> counts;
    counts.reserve(days);
    for (int i = 0; i < days; ++i) {
        const QDate day = firstDay.addDays(i);
        const QString key = QString::asprintf("%04d%02d%02d", day.year(), day.month(), day.day());
        counts.append(int(store::CountPostFiles(postDir + u'/' + key)));
    }
    return counts;
}

int Shade(int count)
{
    if (count <= 0)
        return 0;
    if (count == 1)
        return 1;
    if (count <= 3)
        return 2;
    return count <= 6 ? 3 : 4;
}

QString TipText(const QDate &day, int count)
{
    return day.toString(QStringLiteral("yyyy/MM/dd")) + QStringLiteral(": %1 件").arg(count);
}

} // namespace heatmap
