// Whole files in one go: read with the system's error on failure, and written so that a crash,
// a kill or a full disk leaves the old content or the new one, never a truncated file.
#pragma once

#include <QByteArray>
#include <QString>

// A file counts as read-only when its mode (st_mode) has no write bit. Checked explicitly, since
// root may write any file and the system removes a read-only file on request.
inline bool IsReadOnlyMode(unsigned mode)
{
    return (mode & 0222) == 0;
}

// Writes all bytes to an open file, going on after a write cut short by a signal. False, errno
// set, when a write fails.
bool WriteAll(int fd, const QByteArray &bytes);

// All bytes of a file, read at the size it has when opened. Fails with the open message when the
// file cannot be opened or read, when it is not a regular file (a folder, a named pipe, a device),
// and when it is larger than maxBytes: such a file is never read.
QByteArray ReadWholeFile(const QString &path, qint64 maxBytes);

// Writes bytes to a temporary file in the target's folder, syncs it, renames it over the target
// and syncs the folder. A symlink is written through: the file it points at is replaced and the
// link stays. An existing target keeps its permissions. Fails with the create message when the
// folder is missing or not writable, when the target exists without a write bit (checked
// explicitly: root could write it anyway), or when writing fails; the target is then unchanged.
void WriteFileAtomically(const QString &path, const QByteArray &bytes);

// Writes bytes to a new file at path, written and synced under a temporary name first, and never
// replaces anything: returns false, leaving no trace, when the name is taken, also by a link that
// leads nowhere. The final step fails when the name is taken, so two writers that race for one
// name cannot both win. Fails with the create message as WriteFileAtomically does.
bool CreateNewFile(const QString &path, const QByteArray &bytes);
