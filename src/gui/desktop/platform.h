// Every service of the desktop that a test replaces: the clock, sleeping, the dialogs and
// the folders of the files.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

struct Platform
{
    QString exeDir;                                            // the executable's folder
    std::function<QDateTime()> now;                            // the local clock
    std::function<void(int ms)> sleep;                         // suspends the user-interface thread
    std::function<bool(const QString &message)> confirmDelete; // true: OK
    std::function<QString(const QString &title, const QString &startDir)> chooseFolder; // "": cancelled
    std::function<QString(const QString &proposedName)> chooseExportFile;               // "": cancelled
    std::function<void(const QString &message)> showError;                              // the error dialog
    // Shows a question with one button per choice; returns the index of the choice, or -1 when the
    // dialog is closed without one (Esc, the window's close button). -1 always means "do nothing".
    // Enter takes the choice at defaultChoice: the one that changes nothing, for a user who
    // presses it out of habit.
    std::function<int(const QString &message, const QStringList &choices, int defaultChoice)> ask;
    std::function<void(const QUrl &url)> openUrl; // opens a link with the desktop
    std::function<bool()> trayAvailable;          // whether the desktop shows tray icons; empty: no tray
    QString settingsDir;                          // holds Settings.ini; empty: exeDir
    QString dataDir;                              // holds the default post folder; empty: exeDir
    static Platform desktop(); // the real clock, dialogs, the executable's folder and the places of the files

    QString settingsFile() const;   // Settings.ini
    QString defaultPostDir() const; // Posts
};
