// The icon in the desktop's tray: a click stands for showing or hiding the main window; its menu
// offers a new note, the viewer and the end of the program. It says what was chosen and leaves
// the doing to whoever listens.
#pragma once

#include <QObject>

class QMenu;
class QSystemTrayIcon;

class TrayIcon : public QObject
{
    Q_OBJECT

public:
    // Shown at once.
    explicit TrayIcon(QObject *parent = nullptr);
    ~TrayIcon() override;

signals:
    void clicked(); // a plain click on the icon, not the one that opens the menu
    void newNoteChosen();
    void viewerChosen();
    void quitChosen();

private:
    QMenu *m_menu;
    QSystemTrayIcon *m_icon;
};
