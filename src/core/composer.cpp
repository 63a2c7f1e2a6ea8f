#include "composer.h"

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

} // namespace composer
