/*
 * Builds the Japanese message texts for failed file operations and the NobriskError that carries
 * them. The error keeps its message as UTF-8 in std::runtime_error, and message() reads it back.
 * FileFailure maps any exception to a message. SkippedFiles and ConflictingCopies fold many
 * failures into one text, and DialogText finishes a message for the error dialog.
 */
#include "errors.h"

#include <QFileInfo>

#include <algorithm>
#include <cstring>
#include <new>

// toStdString yields UTF-8, which is what message() decodes with fromUtf8, so non-ASCII paths and
// texts come back unchanged.
NobriskError::NobriskError(const QString &message) : std::runtime_error(message.toStdString())
{
}

namespace errors {

QString SystemDescription(int errorNumber)
{
    QString text = QString::fromLocal8Bit(std::strerror(errorNumber));
    // Strips trailing control characters, blanks and full stops: "No such file or directory.\n"
    // becomes "No such file or directory".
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
    // The absolute path shows where a relative path actually pointed.
    return QStringLiteral("ファイル %1 は開けません。 %2 ").arg(QFileInfo(path).absoluteFilePath(), reason);
}

QString ListMessage(const QString &folder, const QString &reason)
{
    return QStringLiteral("フォルダ %1 の中を読めません。%2").arg(QFileInfo(folder).absoluteFilePath(), reason);
}

QString CreateMessage(const QString &path, int errorNumber)
{
    return CreateMessage(path, SystemDescription(errorNumber));
}

QString CreateMessage(const QString &path, const QString &reason)
{
    return QStringLiteral("ファイル \"%1\" を作成できません。%2").arg(QFileInfo(path).absoluteFilePath(), reason);
}

QString DeleteMessage(const QString &path, const QString &reason)
{
    return QStringLiteral("ファイル \"%1\" を削除できません。%2").arg(QFileInfo(path).absoluteFilePath(), reason);
}

QString PostDirMessage(const QString &folder, const QString &reason)
{
    return QStringLiteral("%1 はポストの保存先にできません。%2").arg(QFileInfo(folder).absoluteFilePath(), reason);
}

QString TooLarge(qint64 maxBytes)
{
    return QStringLiteral("ファイルが大きすぎます (上限 %1 MiB)").arg(maxBytes / (1024 * 1024));
}

QString FileFailure(const QString &path, const std::exception &e)
{
    // A NobriskError already holds a full message naming its own file, so path is not wrapped
    // around it again.
    if (const auto *error = dynamic_cast<const NobriskError *>(&e))
        return error->message();
    if (dynamic_cast<const std::bad_alloc *>(&e) != nullptr)
        return OpenMessage(path, QStringLiteral("メモリが足りません"));
    return OpenMessage(path, QString::fromUtf8(e.what()));
}

QString SkippedFiles(const QStringList &messages)
{
    // value(0) gives an empty string for no messages. Three messages give the first followed by
    // "ほかに 2 件…".
    if (messages.size() <= 1)
        return messages.value(0);
    return messages.first() + QStringLiteral("\nほかに %1 件のファイルを読めませんでした").arg(messages.size() - 1);
}

QString ConflictingCopies(const QStringList &copies)
{
    QStringList lines;
    // With 7 copies, the first 5 paths are listed and then "ほかに 2 件".
    for (const QString &copy : copies.first(std::min<qsizetype>(copies.size(), MaxNamedCopies)))
        lines.append(QFileInfo(copy).absoluteFilePath());
    if (copies.size() > MaxNamedCopies)
        lines.append(QStringLiteral("ほかに %1 件").arg(copies.size() - MaxNamedCopies));
    return QStringLiteral("次のファイルは同じ時刻のポストと内容が異なるため、タイムラインに表示していません。"
                          "ビューワーで確認してください\n") +
           lines.join(u'\n');
}

QString DialogText(const QString &message)
{
    // Compares the last UTF-16 unit with '.': a text ending in "。" still gets '.', while
    // OpenMessage's trailing blank (0x20) or a ')' (0x29) gets none.
    if (!message.isEmpty() && message.back() > u'.')
        return message + u'.';
    return message;
}

} // namespace errors
