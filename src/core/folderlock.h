// An advisory lock on a folder (flock), held from construction to destruction. Programs that
// add files to the folder take it one after another; the kernel lets go of it when the process
// ends, however it ends, so nothing is left behind.
#pragma once

#include <QString>

class FolderLock
{
public:
    // Waits for the lock. When the folder cannot be opened nothing is locked: the caller's own
    // work on the folder then fails with the message that names the real problem.
    explicit FolderLock(const QString &folder);
    ~FolderLock();

    FolderLock(const FolderLock &) = delete;
    FolderLock &operator=(const FolderLock &) = delete;

    bool locked() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};
