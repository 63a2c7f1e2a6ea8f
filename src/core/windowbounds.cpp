#include "windowbounds.h"

#include "store.h"

#include <algorithm>

namespace windowbounds {

namespace {

// Edges in 64 bits: a stored Left of INT_MAX plus a width must not wrap around.
struct Bounds
{
    qint64 left, top, width, height;
};

qint64 overlap(qint64 start, qint64 size, qint64 otherStart, qint64 otherSize)
{
    return std::max<qint64>(0, std::min(start + size, otherStart + otherSize) - std::max(start, otherStart));
}

qint64 sharedArea(const Bounds &bounds, const QRect &screen)
{
    return overlap(bounds.left, bounds.width, screen.x(), screen.width()) *
           overlap(bounds.top, bounds.height, screen.y(), screen.height());
}

// The edge that puts a span of `size` inside [start, start + room), as near to `edge` as it can.
qint64 clampedEdge(qint64 edge, qint64 size, qint64 start, qint64 room)
{
    return std::clamp(edge, start, std::max(start, start + room - size));
}

} // namespace

QRect PlaceOnScreens(qint32 left, qint32 top, qint32 width, qint32 height, const QList<ScreenArea> &screens)
{
    Bounds bounds{left, top, std::max<qint64>(1, width), std::max<qint64>(1, height)};
    if (screens.isEmpty()) {
        // Nothing to fit, only QRect's int arithmetic to keep in range: Qt's own limit on a
        // widget's size bounds both the size and the position.
        constexpr qint64 Largest = 16777215; // QWIDGETSIZE_MAX
        return QRect(int(std::clamp(bounds.left, -Largest, Largest)), int(std::clamp(bounds.top, -Largest, Largest)),
                     int(std::min(bounds.width, Largest)), int(std::min(bounds.height, Largest)));
    }

    qsizetype landing = 0;
    qint64 mostShared = 0;
    for (qsizetype i = 0; i < screens.size(); ++i) {
        const qint64 shared = sharedArea(bounds, screens.at(i).geometry);
        if (shared > mostShared) {
            mostShared = shared;
            landing = i;
        }
    }
    const ScreenArea &screen = screens.at(landing);
    const QRect &available = screen.available;
    const bool sizeAsStored = bounds.width == width && bounds.height == height;
    const bool whollyOnScreen = sharedArea(bounds, screen.geometry) == bounds.width * bounds.height;
    const bool fitsAvailable = bounds.width <= available.width() && bounds.height <= available.height();
    if (mostShared > 0 && sizeAsStored && (whollyOnScreen || fitsAvailable))
        return QRect(left, top, width, height);

    bounds.width = std::min<qint64>(bounds.width, std::max(1, available.width()));
    bounds.height = std::min<qint64>(bounds.height, std::max(1, available.height()));
    bounds.left = clampedEdge(bounds.left, bounds.width, available.x(), available.width());
    bounds.top = clampedEdge(bounds.top, bounds.height, available.y(), available.height());
    return QRect(int(bounds.left), int(bounds.top), int(bounds.width), int(bounds.height));
}

QString MainCaption(const QString &postDir)
{
    return QStringLiteral("Nobrisk ") + store::FileNameOf(postDir);
}

} // namespace windowbounds
