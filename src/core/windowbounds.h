// Where the main window goes at start: the stored outer bounds, unless no screen shows them.
#pragma once

#include <QList>
#include <QRect>
#include <QString>

namespace windowbounds {

// A screen as the window system reports it: its whole area and the part left to windows
// (without task bars and docks).
struct ScreenArea
{
    QRect geometry;
    QRect available;
};

// The bounds a window gets from the stored Left, Top, Width and Height, which may be any 32-bit
// values: a hand-edited or damaged file must neither crash the start nor put the window where
// nobody can reach it. screens lists the primary screen first, as QGuiApplication::screens()
// does. The window lands on the screen it overlaps most, or on the primary one when it
// overlaps none. Bounds wholly on that screen, or touching it with a size that fits its
// available area, stay exactly as they are; otherwise the size shrinks to the available area (a
// size below 1 becomes 1) and the window moves into it. Without screens the bounds are only
// limited to what a QRect and a widget can hold.
QRect PlaceOnScreens(qint32 left, qint32 top, qint32 width, qint32 height, const QList<ScreenArea> &screens);

// The main window's caption: "Nobrisk " and the last component of the post folder.
QString MainCaption(const QString &postDir);

} // namespace windowbounds
