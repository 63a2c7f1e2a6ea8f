#include "heatmap.h"

#include "store.h"
#include "viewerrows.h"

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
    QList<int> counts(days, 0);
    const QDate lastDay = firstDay.addDays(days - 1);
    const auto key = [](const QDate &day) { return day.year() * 10000 + day.month() * 100 + day.day(); };
    QStringList unlisted;
    for (const QString &folder : viewerrows::DayFoldersInRange(postDir, key(firstDay), key(lastDay))) {
        const QDate day = QDate::fromString(store::FileNameOf(folder), QStringLiteral("yyyyMMdd"));
        const qint64 index = firstDay.daysTo(day);
        // A name such as 20200230 lies in the range as a number but is no day.
        if (day.isValid() && index >= 0 && index < days)
            counts[index] += int(store::ListPostFilesOrSkip(folder, unlisted).size());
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
