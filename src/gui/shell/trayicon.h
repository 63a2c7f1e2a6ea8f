// The icon in the desktop's tray: a click shows or hides the main window; its menu opens a new
// note, the viewer, or ends the program.
#pragma once

#include <QObject>

class QMenu;
class QSystemTrayIcon;
class TFrm_Main;

class TrayIcon : public QObject
{
    Q_OBJECT

public:
    explicit TrayIcon(TFrm_Main *window);
    ~TrayIcon() override;

private:
    TFrm_Main *m_window;
    QMenu *m_menu;
    QSystemTrayIcon *m_icon;
};
