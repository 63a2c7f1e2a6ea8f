// What changed in a day folder between two listings: each post file's size and modification
// time, and which names sync engines and writers use for files that are not posts yet.
#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace postwatch {

// A file's size and modification time: what tells a rewritten file from the one listed before.
struct Stamp
{
    qint64 size = 0;
    qint64 mtimeNs = 0;
    bool operator==(const Stamp &) const = default;
};
// File names of one day folder, with their stamps.
using Stamps = QHash<QString, Stamp>;

// The stamps of listed files, by file name. A file that is gone by now is left out.
Stamps StampsOf(const QStringList &paths);

// The stamps of a day folder's listed files after a change, from the stamps before: a file is
// stamped anew when it is new, its name is among touched, or all is set; every other file keeps
// its stamp, so the cost follows the files that changed. Stat only: no file is read.
Stamps Restamp(const Stamps &before, const QStringList &listed, const QSet<QString> &touched, bool all);

// Temporary files that become posts, or that are no posts at all: our own writer's and every
// *.tmp, Syncthing's .syncthing.*, and the lock and backup files of editors (~*, .~lock*).
bool IsIgnoredName(QStringView fileName);

// The file names that appeared, changed and disappeared, each sorted, ignored names left out.
struct Changes
{
    QStringList added;
    QStringList changed;
    QStringList removed;
    bool isEmpty() const { return added.isEmpty() && changed.isEmpty() && removed.isEmpty(); }
};
Changes Diff(const Stamps &before, const Stamps &after);

// A file's bytes, or nothing when it cannot be read (gone, for one).
std::optional<QByteArray> BytesIfAny(const QString &path, qint64 maxBytes);

} // namespace postwatch
