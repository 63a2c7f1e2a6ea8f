// The side of a second start: finds the copy of the program that runs on the same settings
// file and hands it a request.
#pragma once

#include "handover.h"

#include <QLocalSocket>
#include <QString>

// The socket name of the copy that uses settingsFile: in the user's runtime folder
// (XDG_RUNTIME_DIR, else the temporary folder), named after the user and the file.
QString HandoverName(const QString &settingsFile);

class HandoverClient
{
public:
    // How long a copy may take to answer: posts wait their turn behind each other there.
    static constexpr int AnswerTimeoutMs = 60000;

    // Whether a copy listens at name. A socket file that nobody answers on (left behind by a
    // killed copy) counts as no copy.
    bool connectTo(const QString &name);
    // Sends the request to the copy and waits for its answer; false, with *error, when the copy
    // does not answer.
    bool exchange(const handover::Request &request, handover::Answer *answer, QString *error);

private:
    QLocalSocket m_socket;
};
