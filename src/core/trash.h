// The desktop's trash, laid out as file managers expect it (the freedesktop.org layout): a deleted post
// file goes to files/ of a trash folder, with a note in info/ of where it came from and when,
// so that this program and any file manager can bring it back.
#pragma once

#include "errors.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace trash {

// No trash could take the file: its folders cannot be made, its note cannot be written, or the
// file cannot be renamed into it. The post file is where it was. reason() says why, naming the
// folder or file at fault.
class NoTrashError : public NobriskError
{
public:
    NoTrashError(const QString &postFile, const QString &reason);
    QString reason() const { return m_reason; }

private:
    QString m_reason;
};

// One file in a trash.
struct Entry
{
    QString file;           // in the trash's files/
    QString infoFile;       // its note in the trash's info/
    QString originalPath;   // where it came from, and where a restore puts it back
    QDateTime deletionDate; // local time; invalid where the note has none that can be read
    QString firstLine;      // the post's first line, as the listing shows it
};

// The home trash: Trash in the user's data folder (xdgDataHome when absolute, else
// ~/.local/share).
QString HomeTrash(const QString &xdgDataHome, const QString &home);
// The trashes of a mount whose top folder is topdir, for the user uid, in the order they are
// tried: topdir/.Trash/<uid> where topdir/.Trash is a folder, no link, and has the sticky bit
// (shared trash folders an administrator made), then topdir/.Trash-<uid>.
QStringList TopdirTrashes(const QString &topdir, uint uid);

// Path= of a note: the path's bytes with everything but letters, digits, -_.!~*'() and the slash
// written as %XX.
QByteArray EncodePath(const QString &path);
QString DecodePath(const QByteArray &encoded);
// The whole note: its group, Path= (already encoded) and DeletionDate= in local time.
QByteArray InfoBytes(const QByteArray &encodedPath, const QDateTime &deletionDate);

// Moves a post file into the trash of its file system: the home trash when the post lies on the
// file system that holds it, else a trash at the top of the post's mount. The note is made
// first and never over another; the file is then renamed into files/, never copied. A post file
// without write permission, a missing one, or a path the store would refuse fails with the
// store's delete message and is left alone; where no trash can take the file, NoTrashError.
Entry MoveToTrash(const QString &postFile, const QDateTime &deletionDate);

// Renames the file back to where it came from and removes its note. Nothing is ever replaced:
// when another file has taken the name (or isTaken says another post has its ID), the post
// comes back under the next free second of its day, as a new post would. Returns the path the
// post has now. A day folder that has gone is made again, a post folder never. Fails with a
// message that names the trashed file when it cannot come back, or when its day has no free
// second left.
QString Restore(const Entry &entry, const std::function<bool(const QString &postId)> &isTaken = {});

// The posts of postDir in the trashes that its files go to: every note whose Path= names a post
// file (<day>/<post ID>.txt) directly in postDir and whose file is still there, the most
// recently deleted first. Their originalPath is spelt from postDir as given. Trashes that do not
// exist or cannot be read list nothing.
QList<Entry> ListPosts(const QString &postDir);

} // namespace trash
