#include "composer.h"

#include "errors.h"
#include "store.h"

#include <QFileInfo>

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
    // Taken: a post file of that second exists (written by us, another program or machine), or
    // the caller knows the ID otherwise.
    const QString id = FreePostId(now, sleep, [&](const QString &candidate) {
        return (isTaken && isTaken(candidate)) || QFileInfo::exists(store::PostFileOf(postDir, candidate));
    });
    if (id.isEmpty())
        throw NobriskError(QString::fromUtf16(errors::PostIdTaken));
    store::EnsureDayFolder(postDir, id);
    const QString postFile = store::PostFileOf(postDir, id);
    store::WritePost(postFile, lines);
    return postFile;
}

} // namespace composer
