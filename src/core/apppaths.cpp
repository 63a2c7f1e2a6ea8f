/*
 * Works out where Settings.ini and the default post folder go. When the executable's folder can be
 * written, both sit there. Otherwise each uses an XDG base folder with a nobrisk subfolder, where
 * an empty or relative XDG value falls back to a folder under home.
 */
#include "apppaths.h"

#include <QDir>
#include <QFile>

#include <unistd.h>

namespace apppaths {

namespace {

QString xdgBase(const QString &value, const QString &home, const QString &fallbackUnderHome)
{
    // An empty or relative value takes home plus the fallback, and cleanPath folds doubled
    // slashes. For example, home "/u/" with ".config" gives "/u//.config", which becomes
    // "/u/.config".
    return QDir::cleanPath(QDir::isAbsolutePath(value) ? value : home + u'/' + fallbackUnderHome);
}

QString xdgFolder(const QString &value, const QString &home, const QString &fallbackUnderHome)
{
    return QDir::cleanPath(xdgBase(value, home, fallbackUnderHome) + QStringLiteral("/nobrisk"));
}

} // namespace

Places ChoosePlaces(const QString &exeDir, bool exeDirWritable, const QString &xdgConfigHome,
                    const QString &xdgDataHome, const QString &home)
{
    // Both places are then the same folder, so Settings.ini and Posts sit side by side.
    if (exeDirWritable)
        return {exeDir, exeDir};
    return {xdgFolder(xdgConfigHome, home, QStringLiteral(".config")),
            xdgFolder(xdgDataHome, home, QStringLiteral(".local/share"))};
}

QString DataHome(const QString &xdgDataHome, const QString &home)
{
    return xdgBase(xdgDataHome, home, QStringLiteral(".local/share"));
}

QString SettingsFileIn(const QString &settingsDir)
{
    return settingsDir + QStringLiteral("/Settings.ini");
}

QString PostDirIn(const QString &dataDir)
{
    return dataDir + QStringLiteral("/Posts");
}

bool CanCreateFilesIn(const QString &dir)
{
    // A new name in a folder needs both write and search permission on it.
    return ::access(QFile::encodeName(dir).constData(), W_OK | X_OK) == 0;
}

} // namespace apppaths
