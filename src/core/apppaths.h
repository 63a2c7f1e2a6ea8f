// Where Settings.ini and the default post folder live: beside the executable when its folder can
// be written (the build folder, a portable copy), else in the user's XDG folders (an installed copy).
#pragma once

#include <QString>

namespace apppaths {

struct Places
{
    QString settingsDir; // holds Settings.ini
    QString dataDir;     // holds the default post folder, Posts
};

// xdgConfigHome and xdgDataHome are the variables' values, empty when unset; home is the user's
// home folder. A relative XDG value counts as unset, as the XDG base directory rules ask.
Places ChoosePlaces(const QString &exeDir, bool exeDirWritable, const QString &xdgConfigHome,
                    const QString &xdgDataHome, const QString &home);

// The user's data folder: xdgDataHome when it is absolute, else ~/.local/share.
QString DataHome(const QString &xdgDataHome, const QString &home);

QString SettingsFileIn(const QString &settingsDir);
QString PostDirIn(const QString &dataDir);

// Whether this user may create files in dir. Asks the kernel (access) instead of writing a probe
// file, so nothing is left behind; it sees modes, ACLs and read-only mounts alike.
bool CanCreateFilesIn(const QString &dir);

} // namespace apppaths
