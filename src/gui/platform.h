// Every service of the desktop that a test replaces: the clock, sleeping, the dialogs and
// the executable's folder.
#pragma once

#include <QDateTime>
#include <QString>

#include <functional>

struct Platform
{
    QString exeDir;                                            // Settings.ini and the default Posts live here
    std::function<QDateTime()> now;                            // the local clock
    std::function<void(int ms)> sleep;                         // suspends the user-interface thread
    std::function<bool(const QString &message)> confirmDelete; // true: OK
    std::function<QString(const QString &title, const QString &startDir)> chooseFolder; // "": cancelled
    std::function<QString(const QString &proposedName)> chooseExportFile;               // "": cancelled
    std::function<void(const QString &message)> showError;                              // the error dialog
    static Platform desktop(); // the real clock, dialogs and the executable's folder
};
