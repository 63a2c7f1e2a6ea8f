#include "daywindow.h"

#include "conflictcopy.h"
#include "errors.h"
#include "store.h"

#include <QHash>

#include <algorithm>
#include <limits>

namespace daywindow {

namespace {

QHash<QString, QString> byName(const QStringList &postFiles)
{
    QHash<QString, QString> paths;
    for (const QString &file : postFiles)
        paths.insert(store::FileNameOf(file), file);
    return paths;
}

// The listed post file that a copy stands beside, or an empty string when the file is no copy:
// a sync engine's conflict copy of a listed file, or a file listed beside the post file of its ID
// under another name.
QString originalOf(const QString &file, const QHash<QString, QString> &listed)
{
    const QString name = store::FileNameOf(file);
    const QString engineOriginal = conflictcopy::OriginalName(name);
    if (!engineOriginal.isEmpty() && listed.contains(engineOriginal))
        return listed.value(engineOriginal);
    const QString postName = store::PostIdOfFile(file) + QStringLiteral(".txt");
    return name != postName ? listed.value(postName) : QString();
}

} // namespace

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
    const QHash<QString, QString> listed = byName(postFiles);
    QStringList kept;
    for (const QString &file : postFiles) {
        if (originalOf(file, listed).isEmpty())
            kept.append(file);
    }
    return kept;
}

QStringList ConflictingCopies(const QStringList &postFiles)
{
    return ConflictingCopies(postFiles, postFiles);
}

QStringList ConflictingCopies(const QStringList &postFiles, const QStringList &among)
{
    const QHash<QString, QString> listed = byName(postFiles);
    QHash<QString, QString> postTexts;
    QStringList conflicting;
    for (const QString &file : among) {
        const QString postFile = originalOf(file, listed);
        if (postFile.isEmpty())
            continue;
        try {
            if (!postTexts.contains(postFile))
                postTexts.insert(postFile, store::ReadPostText(postFile));
            if (store::ReadPostText(file) != postTexts.value(postFile))
                conflicting.append(file);
        } catch (const NobriskError &) {
            // Nothing to compare: a post that cannot be read is reported by the load itself,
            // and a copy that cannot be read shows no other version.
        }
    }
    return conflicting;
}

} // namespace daywindow
