// The side of the running copy: listens for later starts of the program on the same settings
// file and runs the command each one asks for, one request after another.
#pragma once

#include "handover.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>

class QLocalServer;
class QLocalSocket;

// What a later start may ask of the running copy.
struct InstanceCommands
{
    std::function<void()> show;    // the window shown and in front
    std::function<void()> toggle;  // hidden when active, else shown
    std::function<void()> showNew; // shown, ready for a new note
    // Writes a post and returns its file; throws with the message the caller is told.
    std::function<QString(const QStringList &lines)> post;
};

class InstanceServer : public QObject
{
    Q_OBJECT

public:
    explicit InstanceServer(InstanceCommands commands, QObject *parent = nullptr);

    // Listens at name, replacing a socket file left there; the caller has made sure that no copy
    // answers there. False, with the reason in *error, when listening fails.
    bool listen(const QString &name, QString *error);

private:
    void newConnection();
    void readFrom(QLocalSocket *socket);
    void serveQueue();
    handover::Answer serve(const handover::Request &request);

    InstanceCommands m_commands;
    QLocalServer *m_server;
    QHash<QLocalSocket *, QByteArray> m_buffers;
    // A post lets pending events run while its card appears, so requests that arrive then wait
    // here for their turn.
    QList<QPair<QPointer<QLocalSocket>, handover::Request>> m_queue;
    bool m_serving = false;
};
