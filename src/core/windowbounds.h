// Where the main window goes at start: the stored outer bounds, unless no screen shows them.
#pragma once

#include <QList>
#include <QRect>
#include <QString>

namespace windowbounds {

// Bounds that touch a screen stay as they are. Bounds outside every screen move onto the
// primary screen's available area, keeping their size as far as it fits there.
QRect PlaceOnScreens(const QRect &outer, const QList<QRect> &screens, const QRect &primaryAvailable);

// The main window's caption: "Nobrisk " and the last component of the post folder.
QString MainCaption(const QString &postDir);

} // namespace windowbounds
