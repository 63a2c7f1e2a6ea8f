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

// The system's text for an errno value, without trailing blanks, line breaks and full stops.
QString SystemDescription(int errorNumber);
// "ファイル %s は開けません。 %s " with the absolute path and the system's text.
QString OpenMessage(const QString &path, int errorNumber);
// "ファイル "%s" を作成できません。%s" with the absolute path and the system's text.
QString CreateMessage(const QString &path, int errorNumber);
// One message for the files a load passed over: the first file's message, and how many more
// there were.
QString SkippedFiles(const QStringList &messages);
// What the error dialog shows: a full stop is added after any character above '.'.
QString DialogText(const QString &message);

} // namespace errors
