// The side of the running copy: listens for later starts of the program on the same settings
// file and does what they ask of the main window, one request after another.
#pragma once

#include "handover.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>

class QLocalServer;
class QLocalSocket;
class TFrm_Main;

class InstanceServer : public QObject
{
    Q_OBJECT

public:
    explicit InstanceServer(TFrm_Main *window);

    // Listens at name, replacing a socket file left there; the caller has made sure that no copy
    // answers there. False, with the reason in *error, when listening fails.
    bool listen(const QString &name, QString *error);

private:
    void newConnection();
    void readFrom(QLocalSocket *socket);
    void serveQueue();
    handover::Answer serve(const handover::Request &request);

    QLocalServer *m_server;
    TFrm_Main *m_window;
    QHash<QLocalSocket *, QByteArray> m_buffers;
    // A post lets pending events run while its card appears, so requests that arrive then wait
    // here for their turn.
    QList<QPair<QPointer<QLocalSocket>, handover::Request>> m_queue;
    bool m_serving = false;
};
