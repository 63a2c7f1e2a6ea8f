/*
 * Turns requests and answers into compact JSON objects and back, and puts a four-byte big-endian
 * length in front of each payload so a byte stream can be cut into frames. A sender calls
 * EncodeRequest or EncodeAnswer, then Frame. A receiver appends the bytes that arrive to a buffer,
 * calls TakeFrame until it yields nothing, and decodes each payload. Decoding yields nothing for
 * input that is not a JSON object of the expected shape.
 */
#include "handover.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtEndian>

#include <algorithm>

#include <array>

namespace handover {

namespace {

// Both directions index this by Command's value, so its order must match the enum: Show, Post,
// Toggle, New.
const std::array<QString, 4> CommandNames = {QStringLiteral("show"), QStringLiteral("post"), QStringLiteral("toggle"),
                                             QStringLiteral("new")};

std::optional<QJsonObject> objectOf(const QByteArray &frame)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(frame, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

} // namespace

QString ServerName(const QString &runtimeDir, const QString &userId, const QString &settingsFile)
{
    const QFileInfo file(settingsFile);
    const QString folder = file.absoluteDir().canonicalPath();
    // canonicalPath is empty when the folder does not exist, and the unresolved absolute path is
    // hashed then.
    const QString path = folder.isEmpty() ? file.absoluteFilePath() : folder + u'/' + file.fileName();
    // Sixteen hex digits, the first eight bytes of the SHA-256.
    const QByteArray hash = QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    return runtimeDir + QStringLiteral("/nobrisk-") + userId + u'-' + QString::fromLatin1(hash);
}

QByteArray EncodeRequest(const Request &request)
{
    // Only Post carries lines, and the token is left out when it is empty.
    QJsonObject object{{QStringLiteral("command"), CommandNames.at(size_t(request.command))}};
    if (request.command == Command::Post)
        object.insert(QStringLiteral("lines"), QJsonArray::fromStringList(request.lines));
    if (!request.activationToken.isEmpty())
        object.insert(QStringLiteral("activationToken"), request.activationToken);
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::optional<Request> DecodeRequest(const QByteArray &frame)
{
    const std::optional<QJsonObject> object = objectOf(frame);
    if (!object)
        return std::nullopt;
    const auto name = std::find(CommandNames.begin(), CommandNames.end(), object->value(QStringLiteral("command")));
    if (name == CommandNames.end())
        return std::nullopt;
    Request request;
    // The position in CommandNames is the enum value: "toggle" at index 2 gives Command::Toggle.
    request.command = Command(name - CommandNames.begin());
    if (request.command == Command::Post) {
        const QJsonValue lines = object->value(QStringLiteral("lines"));
        if (!lines.isArray())
            return std::nullopt;
        for (const QJsonValue &line : lines.toArray()) {
            if (!line.isString())
                return std::nullopt;
            request.lines.append(line.toString());
        }
    }
    const QJsonValue token = object->value(QStringLiteral("activationToken"));
    // A missing token reads as empty, but a token of any other type rejects the whole request.
    if (!token.isUndefined() && !token.isString())
        return std::nullopt;
    request.activationToken = token.toString();
    return request;
}

QByteArray EncodeAnswer(const Answer &answer)
{
    return QJsonDocument(QJsonObject{{QStringLiteral("ok"), answer.ok},
                                     {QStringLiteral("postFile"), answer.postFile},
                                     {QStringLiteral("message"), answer.message}})
        .toJson(QJsonDocument::Compact);
}

std::optional<Answer> DecodeAnswer(const QByteArray &frame)
{
    const std::optional<QJsonObject> object = objectOf(frame);
    // Only ok is required; a missing or non-string postFile or message reads as empty.
    if (!object || !object->value(QStringLiteral("ok")).isBool())
        return std::nullopt;
    Answer answer;
    answer.ok = object->value(QStringLiteral("ok")).toBool();
    answer.postFile = object->value(QStringLiteral("postFile")).toString();
    answer.message = object->value(QStringLiteral("message")).toString();
    return answer;
}

QByteArray Frame(const QByteArray &payload)
{
    QByteArray frame(4, '\0');
    qToBigEndian(quint32(payload.size()), frame.data());
    return frame + payload;
}

std::optional<QByteArray> TakeFrame(QByteArray &buffer, bool *broken)
{
    *broken = false;
    if (buffer.size() < 4)
        return std::nullopt;
    const quint32 length = qFromBigEndian<quint32>(buffer.constData());
    // This is checked before waiting for the payload, so an oversized length breaks the stream at
    // once rather than buffering up to it.
    if (length > quint32(MaxFrame)) {
        *broken = true;
        return std::nullopt;
    }
    if (buffer.size() - 4 < qsizetype(length))
        return std::nullopt;
    QByteArray payload = buffer.mid(4, length);
    // A 10-byte payload removes 14 bytes, which leaves any following frame at the front.
    buffer.remove(0, 4 + length);
    return payload;
}

} // namespace handover
