// The error every failing file operation raises, and the texts of its messages.
#pragma once

#include <QString>
#include <QStringList>

#include <stdexcept>

class NobriskError : public std::runtime_error
{
public:
    explicit NobriskError(const QString &message);
    QString message() const { return QString::fromUtf8(what()); }
};

namespace errors {

inline constexpr char16_t PathNotFound[] = u"指定されたパスが見つかりません";
inline constexpr char16_t PathTooLong[] = u"指定されたパスが長すぎます";
// A new post whose second is taken by an existing post even after waiting (the clock stands
// still or went back).
inline constexpr char16_t PostIdTaken[] = u"同じ時刻のポストが既にあるため投稿できません。時計の設定を確認してください";

// Why a file that is not a regular file (a named pipe, a socket, a device) is not read.
inline constexpr char16_t NotAFile[] = u"通常のファイルではありません";

// Why a path that must be a folder is not used: something else has its name.
inline constexpr char16_t NotAFolder[] = u"フォルダではありません";

// How many sync-conflict copies one message names; the rest are counted.
inline constexpr int MaxNamedCopies = 5;

// The system's text for an errno value, without trailing blanks, line breaks and full stops.
QString SystemDescription(int errorNumber);
// "ファイル %s は開けません。 %s " with the absolute path and the system's text.
QString OpenMessage(const QString &path, int errorNumber);
// The same with a reason of the program's own in place of the system's text.
QString OpenMessage(const QString &path, const QString &reason);
// "フォルダ %s の中を読めません。%s" with the absolute path of a folder that could not be listed
// and the reason.
QString ListMessage(const QString &folder, const QString &reason);
// "ファイル "%s" を作成できません。%s" with the absolute path and the system's text.
QString CreateMessage(const QString &path, int errorNumber);
// The same with a reason of the program's own in place of the system's text.
QString CreateMessage(const QString &path, const QString &reason);
// "ファイル "%s" を削除できません。%s" with the absolute path of a post file and the reason.
QString DeleteMessage(const QString &path, const QString &reason);
// "%s はポストの保存先にできません。%s": a folder chosen for the posts that cannot hold them.
QString PostDirMessage(const QString &folder, const QString &reason);
// Why a file was not read: "ファイルが大きすぎます (上限 16 MiB)" for a limit of 16 MiB.
QString TooLarge(qint64 maxBytes);
// The message for a file whose reading failed with e: the file's own message, or the open
// message with the reason (short of memory, for one) when e names no file.
QString FileFailure(const QString &path, const std::exception &e);
// One message for the files a load passed over: the first file's message, and how many more
// there were.
QString SkippedFiles(const QStringList &messages);
// Names the sync-conflict copies whose text differs from the post shown for their ID, one path
// a line, so that the user learns that another version exists. Past MaxNamedCopies the rest are
// only counted, so that the dialog stays within the screen.
QString ConflictingCopies(const QStringList &copies);
// What the error dialog shows: a full stop is added after any character above '.'.
QString DialogText(const QString &message);

} // namespace errors
