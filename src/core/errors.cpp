#include "errors.h"

#include <QFileInfo>

#include <cstring>

NobriskError::NobriskError(const QString &message) : std::runtime_error(message.toStdString())
{
}

namespace errors {

QString SystemDescription(int errorNumber)
{
    QString text = QString::fromLocal8Bit(std::strerror(errorNumber));
    while (!text.isEmpty() && (text.back() <= u' ' || text.back() == u'.'))
        text.chop(1);
    return text;
}

QString OpenMessage(const QString &path, int errorNumber)
{
    return OpenMessage(path, SystemDescription(errorNumber));
}

QString OpenMessage(const QString &path, const QString &reason)
{
    return QStringLiteral("ファイル %1 は開けません。 %2 ").arg(QFileInfo(path).absoluteFilePath(), reason);
}

QString ListMessage(const QString &folder, const QString &reason)
{
    return QStringLiteral("フォルダ %1 の中を読めません。%2").arg(QFileInfo(folder).absoluteFilePath(), reason);
}

QString CreateMessage(const QString &path, int errorNumber)
{
    return QStringLiteral("ファイル \"%1\" を作成できません。%2")
        .arg(QFileInfo(path).absoluteFilePath(), SystemDescription(errorNumber));
}

QString SkippedFiles(const QStringList &messages)
{
    if (messages.size() <= 1)
        return messages.value(0);
    return messages.first() + QStringLiteral("\nほかに %1 件のファイルを読めませんでした").arg(messages.size() - 1);
}

QString ConflictingCopies(const QStringList &copies)
{
    QStringList paths;
    for (const QString &copy : copies)
        paths.append(QFileInfo(copy).absoluteFilePath());
    return QStringLiteral("次のファイルは同じ時刻のポストと内容が異なるため、タイムラインに表示していません。"
                          "ビューワーで確認してください\n") +
           paths.join(u'\n');
}

QString DialogText(const QString &message)
{
    if (!message.isEmpty() && message.back() > u'.')
        return message + u'.';
    return message;
}

} // namespace errors
