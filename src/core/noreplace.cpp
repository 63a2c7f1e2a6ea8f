#include "noreplace.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

int RenameWithoutReplacing(const QByteArray &from, const QByteArray &to)
{
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    const int error = errno;
    if (error != EINVAL && error != ENOSYS && error != EOPNOTSUPP)
        return error;
    if (::link(from.constData(), to.constData()) != 0)
        return errno;
    // Both names lead to the file now; dropping the old one cannot lose it.
    ::unlink(from.constData());
    return 0;
}
