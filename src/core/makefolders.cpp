#include "makefolders.h"

#include <QFile>
#include <QList>

#include <cerrno>
#include <sys/stat.h>

namespace {

QByteArray withoutTrailingSlashes(QByteArray path)
{
    while (path.size() > 1 && path.endsWith('/'))
        path.chop(1);
    return path;
}

// 0 when path is a folder, else why it cannot be used as one.
int folderError(const QByteArray &path)
{
    struct stat st;
    if (::stat(path.constData(), &st) != 0)
        return errno;
    return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
}

} // namespace

int MakeFolders(const QString &folder)
{
    // Walks up to the nearest folder that exists, then makes the missing ones top down, so the
    // error is that of the first folder that could not be made.
    QList<QByteArray> missing;
    QByteArray current = withoutTrailingSlashes(QFile::encodeName(folder));
    for (;;) {
        const int error = folderError(current);
        if (error == 0)
            break;
        if (error != ENOENT)
            return error;
        missing.prepend(current);
        const qsizetype slash = current.lastIndexOf('/');
        if (slash <= 0)
            break;
        current = withoutTrailingSlashes(current.left(slash));
    }
    for (const QByteArray &path : std::as_const(missing)) {
        if (::mkdir(path.constData(), 0777) == 0)
            continue;
        // Made by another program in the meantime, which is as good, unless it is no folder.
        const int error = errno;
        if (error != EEXIST)
            return error;
        if (const int existing = folderError(path))
            return existing;
    }
    return 0;
}
