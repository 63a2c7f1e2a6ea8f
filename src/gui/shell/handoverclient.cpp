/*
 * Names the running copy's local socket and talks to it in frames. One encoded request goes out.
 * Reading then goes on until a whole answer frame decodes, the peer goes away, or AnswerTimeoutMs
 * passes.
 */
#include "handoverclient.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

#include <unistd.h>

QString HandoverName(const QString &settingsFile)
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // A runtime folder that is unset, relative or not a folder falls back to the temporary folder.
    const QString folder = QDir::isAbsolutePath(runtime) && QFileInfo(runtime).isDir() ? runtime : QDir::tempPath();
    return handover::ServerName(folder, QString::number(::getuid()), settingsFile);
}

bool HandoverClient::connectTo(const QString &name)
{
    m_socket.connectToServer(name);
    return m_socket.waitForConnected(5000);
}

bool HandoverClient::exchange(const handover::Request &request, handover::Answer *answer, QString *error)
{
    const QByteArray payload = handover::EncodeRequest(request);
    // Checked before anything is written, so no frame over MaxFrame is ever sent.
    if (payload.size() > handover::MaxFrame) {
        *error = QStringLiteral("テキストが大きすぎて、起動中の Nobrisk に渡せません");
        return false;
    }
    const QString noAnswer = QStringLiteral("起動中の Nobrisk が応答しません");
    m_socket.write(handover::Frame(payload));
    QByteArray buffer;
    QElapsedTimer timer;
    timer.start();
    while (!timer.hasExpired(AnswerTimeoutMs)) {
        // Pending output is written first, and reading waits only once everything is out. A read
        // that times out ends the loop only when the peer has disconnected.
        if (m_socket.bytesToWrite() > 0)
            m_socket.waitForBytesWritten(100);
        else if (!m_socket.waitForReadyRead(100) && m_socket.state() != QLocalSocket::ConnectedState)
            break;
        buffer += m_socket.readAll();
        bool broken = false;
        if (const std::optional<QByteArray> frame = handover::TakeFrame(buffer, &broken)) {
            if (const std::optional<handover::Answer> decoded = handover::DecodeAnswer(*frame)) {
                *answer = *decoded;
                return true;
            }
            break;
        }
        if (broken)
            break;
    }
    *error = noAnswer;
    return false;
}
