#include "commandpost.h"

#include "composer.h"
#include "folderlock.h"
#include "settings.h"

#include <QDir>

namespace commandpost {

QString PostWithoutWindow(const QString &settingsFile, const QString &defaultPostDir, const QStringList &lines,
                          const std::function<QDateTime()> &now, const std::function<void(int ms)> &sleep)
{
    // An unreadable Settings.ini fails here rather than sending the note to the default folder.
    const QString postDir = settings::ReadSettings(settingsFile, defaultPostDir).PostDir;
    // The first post makes the folder in any case; made first, it can be locked.
    QDir().mkpath(postDir);
    const FolderLock lock(postDir);
    return composer::MakePost(postDir, lines, now, sleep);
}

} // namespace commandpost
