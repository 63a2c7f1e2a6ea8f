// Ends the program the way closing its main window does when the system, not the user, asks it
// to end: SIGTERM (logout, shutdown, kill), SIGINT (Ctrl+C in a terminal), SIGHUP (the terminal
// went away) and the session manager's request to save before logout. The main window's close
// writes Settings.ini, so the unsent draft survives, and an edit in progress is kept there.
#pragma once

#include <QObject>

class QSocketNotifier;
class QWidget;

class QuitSignals : public QObject
{
    Q_OBJECT

public:
    // Catches the three signals until destroyed, when their former handling comes back. One
    // object at a time: the signals have one handler each.
    explicit QuitSignals(QWidget *window, QObject *parent = nullptr);
    ~QuitSignals() override;

    QuitSignals(const QuitSignals &) = delete;
    QuitSignals &operator=(const QuitSignals &) = delete;

private:
    void signalArrived();
    void closeWindow();

    QWidget *m_window;
    int m_readFd = -1;
    int m_writeFd = -1;
    QSocketNotifier *m_notifier = nullptr;
};
