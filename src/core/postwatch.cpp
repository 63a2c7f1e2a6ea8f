/*
 * Stamps a day folder's files by size and nanosecond modification time, keyed by bare file name,
 * and compares two such sets into sorted added, changed and removed names. StampsOf is the only
 * place that calls stat; Restamp passes it just the files that are new, touched or all, and copies
 * the other stamps. Diff skips temporary and lock names on both sides. BytesIfAny turns a failing
 * read into nothing.
 */
#include "postwatch.h"

#include "store.h"
#include "wholefile.h"

#include <QFile>

#include <algorithm>
#include <sys/stat.h>

namespace postwatch {

Stamps StampsOf(const QStringList &paths)
{
    Stamps stamps;
    stamps.reserve(paths.size());
    for (const QString &path : paths) {
        struct stat st;
        // A file stat cannot reach is left out, not stamped with zeros, so Diff reports it as
        // removed.
        if (::stat(QFile::encodeName(path).constData(), &st) != 0)
            continue;
        stamps.insert(store::FileNameOf(path),
                      Stamp{qint64(st.st_size), qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec});
    }
    return stamps;
}

Stamps Restamp(const Stamps &before, const QStringList &listed, const QSet<QString> &touched, bool all)
{
    Stamps after;
    after.reserve(listed.size());
    QStringList restamped;
    for (const QString &path : listed) {
        const QString name = store::FileNameOf(path);
        const auto old = before.constFind(name);
        // A name in before that is no longer listed never reaches after; that is how a removal
        // shows up in Diff.
        if (all || old == before.cend() || touched.contains(name))
            restamped.append(path);
        else
            after.insert(name, old.value());
    }
    after.insert(StampsOf(restamped));
    return after;
}

bool IsIgnoredName(QStringView fileName)
{
    return fileName.endsWith(u".tmp", Qt::CaseInsensitive) || fileName.startsWith(u".syncthing.") ||
           fileName.startsWith(u'~') || fileName.startsWith(u".~lock");
}

Changes Diff(const Stamps &before, const Stamps &after)
{
    Changes changes;
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        // A .tmp file renamed to a post is thus reported only as an added post.
        if (IsIgnoredName(it.key()))
            continue;
        const auto old = before.constFind(it.key());
        if (old == before.cend())
            changes.added.append(it.key());
        else if (old.value() != it.value())
            changes.changed.append(it.key());
    }
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        if (!IsIgnoredName(it.key()) && !after.contains(it.key()))
            changes.removed.append(it.key());
    }
    // Hash order is unspecified, so each list is sorted for a stable result.
    std::sort(changes.added.begin(), changes.added.end());
    std::sort(changes.changed.begin(), changes.changed.end());
    std::sort(changes.removed.begin(), changes.removed.end());
    return changes;
}

std::optional<QByteArray> BytesIfAny(const QString &path, qint64 maxBytes)
{
    try {
        return ReadWholeFile(path, maxBytes);
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

} // namespace postwatch
