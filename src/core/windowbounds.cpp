#include "windowbounds.h"

#include <algorithm>

namespace windowbounds {

QRect PlaceOnScreens(const QRect &outer, const QList<QRect> &screens, const QRect &primaryAvailable)
{
    for (const QRect &screen : screens) {
        if (screen.intersects(outer))
            return outer;
    }
    const int width = std::min(outer.width(), primaryAvailable.width());
    const int height = std::min(outer.height(), primaryAvailable.height());
    const int left = std::clamp(outer.left(), primaryAvailable.left(), primaryAvailable.right() - width + 1);
    const int top = std::clamp(outer.top(), primaryAvailable.top(), primaryAvailable.bottom() - height + 1);
    return QRect(left, top, width, height);
}

QString MainCaption(const QString &postDir)
{
    return QStringLiteral("Nobrisk ") + postDir.mid(postDir.lastIndexOf(u'/') + 1);
}

} // namespace windowbounds
