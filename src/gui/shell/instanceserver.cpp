/*
 * Accepts local connections and cuts each socket's bytes into frames. It decodes the frames into
 * requests and queues them, then serves the queue in order. Each answer is written back, framed,
 * to the socket it came from. Buffers are kept per socket and are dropped when a socket
 * disconnects or sends a bad frame.
 */
#include "instanceserver.h"

#include "activationtoken.h"
#include "commandline.h"
#include "textlines.h"

#include <QGuiApplication>
#include <QLocalServer>
#include <QLocalSocket>

InstanceServer::InstanceServer(InstanceCommands commands, QObject *parent)
    : QObject(parent), m_commands(std::move(commands)), m_server(new QLocalServer(this))
{
    // Only this user's programs may hand over: a request can write posts.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &InstanceServer::newConnection);
}

bool InstanceServer::listen(const QString &name, QString *error)
{
    // A leftover socket file is removed first, since listen fails while one is there.
    QLocalServer::removeServer(name);
    if (m_server->listen(name))
        return true;
    *error = m_server->errorString();
    return false;
}

void InstanceServer::newConnection()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        m_buffers.insert(socket, QByteArray());
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readFrom(socket); });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] {
            m_buffers.remove(socket);
            socket->deleteLater();
        });
        // Read at once, because bytes may have arrived before readyRead was connected.
        readFrom(socket);
    }
}

void InstanceServer::readFrom(QLocalSocket *socket)
{
    auto buffer = m_buffers.find(socket);
    if (buffer == m_buffers.end())
        return;
    *buffer += socket->readAll();
    bool broken = false;
    while (const std::optional<QByteArray> frame = handover::TakeFrame(*buffer, &broken)) {
        const std::optional<handover::Request> request = handover::DecodeRequest(*frame);
        if (!request) {
            broken = true;
            break;
        }
        m_queue.append({socket, *request});
    }
    if (broken) {
        m_buffers.remove(socket);
        // Requests this socket already queued are still served; their answers are skipped once it
        // is no longer connected.
        socket->abort();
    }
    serveQueue();
}

void InstanceServer::serveQueue()
{
    // Re-entry guard: a command that runs pending events can bring readFrom back here, and new
    // requests then wait for the outer loop to take them.
    if (m_serving)
        return;
    m_serving = true;
    while (!m_queue.isEmpty()) {
        const auto [socket, request] = m_queue.takeFirst();
        const handover::Answer answer = serve(request);
        // The QPointer turns null once a disconnected socket is deleted, so the answer is dropped
        // rather than written to a socket that is gone.
        if (socket && socket->state() == QLocalSocket::ConnectedState) {
            socket->write(handover::Frame(handover::EncodeAnswer(answer)));
            socket->flush();
        }
    }
    m_serving = false;
}

handover::Answer InstanceServer::serve(const handover::Request &request)
{
    handover::Answer answer;
    // Lent for this one command only; the destructor takes the token back when serve returns.
    const ActivationToken token(request.activationToken, QGuiApplication::platformName());
    switch (request.command) {
    case handover::Command::Show:
        m_commands.show();
        break;
    case handover::Command::Toggle:
        m_commands.toggle();
        break;
    case handover::Command::New:
        m_commands.showNew();
        break;
    case handover::Command::Post:
        // A blank text is answered with the message, and nothing is posted.
        if (textlines::IsBlank(request.lines.join(QStringLiteral("\r\n")))) {
            answer.ok = false;
            answer.message = commandline::BlankTextMessage();
            break;
        }
        try {
            answer.postFile = m_commands.post(request.lines);
        } catch (const std::exception &e) {
            answer.ok = false;
            answer.message = QString::fromUtf8(e.what());
        }
        break;
    }
    return answer;
}
