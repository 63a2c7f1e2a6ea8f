// The day folders of a post folder, listed on a thread of their own while the window is being
// built, so that a start does not wait for a listing that grows with the archive. An inotify
// watch set before the listing begins tells whether the post folder's entries changed since.
#pragma once

#include <QString>
#include <QStringList>

#include <exception>
#include <thread>

class DayFoldersAhead
{
public:
    // Starts listing at once.
    explicit DayFoldersAhead(const QString &postDir);
    ~DayFoldersAhead();
    DayFoldersAhead(const DayFoldersAhead &) = delete;
    DayFoldersAhead &operator=(const DayFoldersAhead &) = delete;

    QString postDir() const { return m_postDir; }
    // What store::ListDayFoldersIfAny(postDir()) gave, waiting for it where it is not done, or
    // the exception it threw.
    QStringList listing();
    // Whether day folders may have come or gone since the listing began: a change seen, or no
    // watch set (a post folder that is missing, or no inotify). Asked once the post folder is
    // watched again, it closes the gap between this listing and that watch.
    bool changedSince();

private:
    void wait();

    QString m_postDir;
    int m_sentinel = -1;
    bool m_watched = false;
    QStringList m_listing;
    std::exception_ptr m_error;
    std::thread m_thread;
};
