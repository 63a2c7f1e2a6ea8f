// A post made from the command line when no window runs: into the post folder that
// Settings.ini names, exactly as the window's post button makes one.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

namespace commandpost {

// Reads the post folder from settingsFile (defaultPostDir when it names none) and makes the
// post there. Posts from other processes into the same folder wait for each other, so that
// each sees the files made before it and none replaces another. Returns the post file; fails
// with the message the window would show.
QString PostWithoutWindow(const QString &settingsFile, const QString &defaultPostDir, const QStringList &lines,
                          const std::function<QDateTime()> &now, const std::function<void(int ms)> &sleep);

} // namespace commandpost
