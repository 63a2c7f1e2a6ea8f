// The running copy of the program: the main window, the icon in the tray, the server that later
// starts hand their command lines to, and the system's requests to end, wired to each other.
// None of them knows the others; this class alone connects them.
#pragma once

#include "dayfoldersahead.h"
#include "platform.h"

#include <QLockFile>
#include <QObject>
#include <QString>

#include <memory>

class QApplication;
class TFrm_Main;

class Shell : public QObject
{
    Q_OBJECT

public:
    explicit Shell(Platform platform, QObject *parent = nullptr);
    ~Shell() override;

    // What every window of the program shares: its names, Japanese texts, look and fonts, and
    // the charset of the post files. The icon comes once the window is on the screen.
    static void setUpApplication(QApplication &app);

    TFrm_Main &window() const;

    // Shows the main window. Once it is on the screen, the tray icon comes (where the desktop
    // has a tray) and later starts are served at handoverName (none when empty). startLock,
    // taken before the window was made, is let go only then: a second start meanwhile waits for
    // it and finds this copy listening. The window's first paint comes before the cards below
    // its view are made; dayFolders, begun before the window was made, spares it the listing
    // of the post folder.
    void start(const QString &handoverName = QString(), std::unique_ptr<QLockFile> startLock = nullptr,
               std::unique_ptr<DayFoldersAhead> dayFolders = nullptr);

signals:
    // The window has closed for good; the program ends.
    void ended();

private:
    void settle();
    void showTray();
    void listen();
    void openViewer();

    Platform m_platform;
    std::unique_ptr<TFrm_Main> m_window;
    QString m_handoverName;
    std::unique_ptr<QLockFile> m_startLock;
    bool m_settled = false;
};
