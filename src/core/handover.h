// What a second start of the program says to the running copy over the local socket, and the
// answer it gets: length-prefixed JSON frames.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace handover {

// The socket of the copy that uses settingsFile, for the user userId, in runtimeDir. Made of
// the user and a hash of the settings file's full path (its folder's symbolic links resolved),
// so that copies with different settings files run side by side and the name stays short
// enough for a socket address.
QString ServerName(const QString &runtimeDir, const QString &userId, const QString &settingsFile);

// The largest frame either side accepts; a note beyond it is refused, not cut.
inline constexpr qsizetype MaxFrame = 64 * 1024 * 1024;

enum class Command { Show, Post, Toggle, New };

struct Request
{
    Command command = Command::Show;
    QStringList lines; // Post: the post's lines
    // The later start's XDG_ACTIVATION_TOKEN, if it had one: the Wayland compositor's leave
    // for the running copy to bring its window to the front.
    QString activationToken;
};

struct Answer
{
    bool ok = true;
    QString postFile; // a post that was made
    QString message;  // !ok: what went wrong, as the window would show it
};

QByteArray EncodeRequest(const Request &request);
std::optional<Request> DecodeRequest(const QByteArray &frame);
QByteArray EncodeAnswer(const Answer &answer);
std::optional<Answer> DecodeAnswer(const QByteArray &frame);

// A payload with its length in front (four bytes, big-endian).
QByteArray Frame(const QByteArray &payload);
// Takes the first whole frame off the front of buffer. Nothing while the frame is incomplete;
// sets *broken (and takes nothing) when the length is beyond MaxFrame.
std::optional<QByteArray> TakeFrame(QByteArray &buffer, bool *broken);

} // namespace handover
