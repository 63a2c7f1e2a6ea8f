// Not QSaveFile: the messages must carry the errno of the failing call (QSaveFile only gives its
// own error strings), a target without write bits must be refused even for root, and the folder
// must be synced after the rename, which QSaveFile does not do.
#include "wholefile.h"

#include "errors.h"
#include "noreplace.h"

#include <QFile>
#include <QRandomGenerator>
#include <QScopeGuard>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

[[noreturn]] void fail(const QString &path, int errorNumber)
{
    throw NobriskError(errors::CreateMessage(path, errorNumber));
}

QByteArray folderOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    return slash == 0 ? QByteArrayLiteral("/") : path.left(slash);
}

// The file a path names once every symlink at its end is followed, so that a write replaces the
// file the link points at and leaves the link itself alone. A link to a missing file gives the
// missing file's path: the write then creates it, as writing through the link would.
QByteArray followLinks(const QByteArray &path, int *errorNumber)
{
    QByteArray current = path;
    // The system's own limit on links followed in one lookup; more means a loop.
    for (int depth = 0; depth < 40; ++depth) {
        struct stat st;
        if (::lstat(current.constData(), &st) != 0 || !S_ISLNK(st.st_mode))
            return current;
        QByteArray target(PATH_MAX, Qt::Uninitialized);
        const ssize_t size = ::readlink(current.constData(), target.data(), size_t(target.size()));
        if (size < 0 || size == target.size()) {
            *errorNumber = size < 0 ? errno : ENAMETOOLONG;
            return {};
        }
        target.truncate(size);
        current = target.startsWith('/') ? target : folderOf(current) + '/' + target;
    }
    *errorNumber = ELOOP;
    return {};
}

// Creates a new, empty file beside the target. The mode given to open() passes through the
// process's umask as any new file's does, without the umask being changed to learn it.
int createTemporary(const QByteArray &target, QByteArray *temp)
{
    for (;;) {
        *temp = target + '.' + QByteArray::number(QRandomGenerator::global()->generate(), 36) + ".tmp";
        const int fd = ::open(temp->constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
}

// Makes the rename itself durable: until the folder is synced, a power cut can bring back the
// folder entry of the old file. Some file systems cannot sync a folder; the file is in place
// all the same, so this is done as far as the system allows and never reported.
void syncFolder(const QByteArray &folder)
{
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

bool WriteAll(int fd, const QByteArray &bytes)
{
    const char *data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, size_t(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        left -= n;
    }
    return true;
}

QByteArray ReadWholeFile(const QString &path, qint64 maxBytes)
{
    // Non-blocking, so that opening a named pipe or a device returns at once; the type is
    // checked before anything is read.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        throw NobriskError(errors::OpenMessage(path, errno));
    const auto closeFile = qScopeGuard([fd] { ::close(fd); });
    struct stat st;
    if (::fstat(fd, &st) != 0)
        throw NobriskError(errors::OpenMessage(path, errno));
    if (S_ISDIR(st.st_mode))
        throw NobriskError(errors::OpenMessage(path, EISDIR));
    if (!S_ISREG(st.st_mode))
        throw NobriskError(errors::OpenMessage(path, QString::fromUtf16(errors::NotAFile)));
    // The size is checked on the open file, so a file swapped in after a check by name cannot
    // slip past it; and the buffer is made once at that size, never grown: a file that grows
    // while it is read is read as it was when opened.
    if (st.st_size > maxBytes)
        throw NobriskError(errors::OpenMessage(path, errors::TooLarge(maxBytes)));
    QByteArray bytes(qsizetype(st.st_size), Qt::Uninitialized);
    qsizetype filled = 0;
    while (filled < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + filled, size_t(bytes.size() - filled));
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw NobriskError(errors::OpenMessage(path, errno));
        }
        filled += n;
    }
    bytes.truncate(filled);
    return bytes;
}

namespace {

// Writes bytes to a new temporary file beside target and syncs it. An existing target (given
// by its stat) hands its permissions and, where the system lets this process, its owner to
// it: an edit by root keeps a user's file theirs. Returns the temporary file's path; on
// failure nothing is left behind.
QByteArray writeTemporary(const QString &path, const QByteArray &target, const QByteArray &bytes,
                          const struct stat *existing)
{
    QByteArray temp;
    const int fd = createTemporary(target, &temp);
    if (fd < 0)
        fail(path, errno);
    auto removeTemp = qScopeGuard([&temp] { ::unlink(temp.constData()); });
    {
        const auto closeFile = qScopeGuard([fd] { ::close(fd); });
        if (!WriteAll(fd, bytes))
            fail(path, errno);
        if (existing != nullptr) {
            if (::fchmod(fd, existing->st_mode & 07777) != 0)
                fail(path, errno);
            if (::fchown(fd, existing->st_uid, existing->st_gid) != 0 && errno != EPERM)
                fail(path, errno);
        }
        if (::fsync(fd) != 0)
            fail(path, errno);
    }
    removeTemp.dismiss();
    return temp;
}

} // namespace

void WriteFileAtomically(const QString &path, const QByteArray &bytes)
{
    int error = 0;
    const QByteArray target = followLinks(QFile::encodeName(path), &error);
    if (error != 0)
        fail(path, error);
    struct stat st;
    const bool exists = ::stat(target.constData(), &st) == 0;
    if (exists) {
        if (S_ISDIR(st.st_mode))
            fail(path, EISDIR);
        if (IsReadOnlyMode(st.st_mode))
            fail(path, EACCES);
    }

    const QByteArray temp = writeTemporary(path, target, bytes, exists ? &st : nullptr);
    if (::rename(temp.constData(), target.constData()) != 0) {
        const int renameError = errno;
        ::unlink(temp.constData());
        fail(path, renameError);
    }
    syncFolder(folderOf(target));
}

bool CreateNewFile(const QString &path, const QByteArray &bytes)
{
    const QByteArray target = QFile::encodeName(path);
    struct stat st;
    if (::lstat(target.constData(), &st) == 0)
        return false;
    const QByteArray temp = writeTemporary(path, target, bytes, nullptr);
    // The final step fails when the name is taken, so two writers racing for it cannot both win.
    if (const int error = RenameWithoutReplacing(temp, target)) {
        ::unlink(temp.constData());
        if (error != EEXIST)
            fail(path, error);
        return false;
    }
    syncFolder(folderOf(target));
    return true;
}
