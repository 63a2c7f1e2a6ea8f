#include "daywindow.h"

#include "store.h"

#include <QSet>

#include <algorithm>
#include <limits>

namespace daywindow {

QList<int> LoadSteps(int folderCount, qint32 dayWindow, qint32 loadedDays, bool append)
{
    // 64-bit, so that extreme settings cannot overflow the arithmetic.
    const qint64 n = folderCount;
    const qint64 first = (!append && n > dayWindow) ? n - 1 - dayWindow : 0;
    QList<int> steps;
    for (qint64 age = loadedDays; age <= dayWindow; ++age) {
        if (age >= n) {
            steps.append(-1);
            break;
        }
        steps.append(int(append ? n - 1 - age : first + age));
    }
    return steps;
}

qint32 Widened(qint32 dayWindow)
{
    return qint32(std::min<qint64>(qint64(dayWindow) + 10, std::numeric_limits<qint32>::max()));
}

QStringList WithoutCopies(const QStringList &postFiles)
{
    const auto nameOf = [](const QString &path) { return path.mid(path.lastIndexOf(u'/') + 1); };
    QSet<QString> names;
    for (const QString &file : postFiles)
        names.insert(nameOf(file));
    QStringList kept;
    for (const QString &file : postFiles) {
        const QString postName = store::PostIdOfFile(file) + QStringLiteral(".txt");
        if (nameOf(file) == postName || !names.contains(postName))
            kept.append(file);
    }
    return kept;
}

} // namespace daywindow
