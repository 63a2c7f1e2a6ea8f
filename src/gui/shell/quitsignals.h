// Asks the program to end the way closing its main window does when the system, not the user,
// wants it to end: SIGTERM (logout, shutdown, kill), SIGINT (Ctrl+C in a terminal), SIGHUP (the
// terminal went away) and the session manager's request to save before logout. Whoever listens
// closes the main window, which writes Settings.ini, so the unsent draft survives.
#pragma once

#include <QObject>

class QSocketNotifier;

class QuitSignals : public QObject
{
    Q_OBJECT

public:
    // Catches the three signals until destroyed, when their former handling comes back. One
    // object at a time: the signals have one handler each.
    explicit QuitSignals(QObject *parent = nullptr);
    ~QuitSignals() override;

    QuitSignals(const QuitSignals &) = delete;
    QuitSignals &operator=(const QuitSignals &) = delete;

signals:
    // Nobody is there to answer a question: the end must not ask one. Emitted before the
    // session manager's request returns, as it expects.
    void endRequested();

private:
    void signalArrived();

    int m_readFd = -1;
    int m_writeFd = -1;
    QSocketNotifier *m_notifier = nullptr;
};
