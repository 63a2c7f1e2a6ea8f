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

qint32 Widened(qint32 dayWindow)
{
    return qint32(std::min<qint64>(qint64(dayWindow) + 10, std::numeric_limits<qint32>::max()));
}

QStringList DayRange::start(const QStringList &listing, qint32 dayWindow)
{
    m_oldest.clear();
    m_ranOut = 0;
    if (dayWindow < 0)
        return {};
    // 64-bit, so that the widest window cannot overflow.
    const qint64 wanted = qint64(dayWindow) + 1;
    const qsizetype taken = qsizetype(std::min<qint64>(wanted, listing.size()));
    if (taken < wanted)
        ++m_ranOut;
    if (taken == 0)
        return {};
    const QStringList loaded = listing.last(taken);
    m_oldest = loaded.constFirst();
    return loaded;
}

QStringList DayRange::more(const QStringList &listing, qint32 from, qint32 to)
{
    if (m_oldest.isEmpty()) {
        const qint32 ranOut = m_ranOut;
        QStringList loaded = start(listing, to);
        m_ranOut += ranOut;
        std::reverse(loaded.begin(), loaded.end());
        return loaded;
    }
    const qint64 wanted = std::max<qint64>(0, qint64(to) - from);
    QStringList loaded;
    for (qsizetype i = store::PlaceInListing(listing, m_oldest) - 1; i >= 0 && loaded.size() < wanted; --i)
        loaded.append(listing.at(i));
    if (loaded.size() < wanted)
        ++m_ranOut;
    if (!loaded.isEmpty())
        m_oldest = loaded.constLast();
    return loaded;
}

QStringList DayRange::shown(const QStringList &listing, qint32 dayWindow)
{
    if (m_oldest.isEmpty()) {
        // An arrival is no load: it counts no folder as missing.
        const qint32 ranOut = m_ranOut;
        const QStringList loaded = start(listing, dayWindow);
        m_ranOut = ranOut;
        return loaded;
    }
    return listing.sliced(store::PlaceInListing(listing, m_oldest));
}

qint32 DayRange::loadedDays(const QStringList &listing) const
{
    const qint64 shown = m_oldest.isEmpty() ? 0 : listing.size() - store::PlaceInListing(listing, m_oldest);
    return qint32(std::min<qint64>(shown + m_ranOut, std::numeric_limits<qint32>::max()));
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
