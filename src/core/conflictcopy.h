// The names that sync engines give the second version of a file when two machines changed it at
// once: Syncthing, Nextcloud and Dropbox each keep both, the other one under a name of their own.
#pragma once

#include <QString>

namespace conflictcopy {

// The name of the file that a conflict copy is a version of, or an empty string when the name
// is no engine's conflict copy:
//   Syncthing  <name>.sync-conflict-<yyyyMMdd>-<HHmmss>-<device>.txt
//   Nextcloud  <name> (conflicted copy [<user> ]<yyyy-MM-dd hhmmss>).txt
//   Dropbox    <name> (<who>'s conflicted copy <date>).txt
QString OriginalName(const QString &fileName);

} // namespace conflictcopy
