#include "composer.h"

#include "errors.h"
#include "store.h"

namespace composer {

int CharacterCount(const QString &text)
{
    return int(text.size() - text.count(QStringLiteral("\r\n")));
}

QString CounterText(int count)
{
    return QString::number(count) + QStringLiteral(" 文字");
}

QString FreePostId(const std::function<QDateTime()> &now, const std::function<void(int ms)> &sleep,
                   const std::function<bool(const QString &postId)> &isTaken)
{
    QString id = store::MakePostId(now());
    for (int waits = 0; isTaken(id); ++waits) {
        if (waits == MaxIdWaits)
            return QString();
        sleep(1000);
        id = store::MakePostId(now());
    }
    return id;
}

QString MakePost(const QString &postDir, const QStringList &lines, const std::function<QDateTime()> &now,
                 const std::function<void(int ms)> &sleep, const std::function<bool(const QString &postId)> &isTaken)
{
    // The check is the creation itself: a second is free when its post file could be made
    // without replacing a file. A post file that another program makes between a check and the
    // write is never replaced; this post takes the next free second instead.
    QString postFile;
    const QString id = FreePostId(now, sleep, [&](const QString &candidate) {
        if (isTaken && isTaken(candidate))
            return true;
        store::EnsureDayFolder(postDir, candidate);
        postFile = store::PostFileOf(postDir, candidate);
        return !store::CreatePost(postFile, lines);
    });
    if (id.isEmpty())
        throw NobriskError(QString::fromUtf16(errors::PostIdTaken));
    return postFile;
}

} // namespace composer
