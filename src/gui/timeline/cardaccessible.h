// What a screen reader is told about the timeline. A card is painted by hand, so Qt would offer
// it as an unnamed frame: here each card is an item of a list, named by its date and first line
// and described by its whole text, and the timeline's content is that list, in the order shown.
#pragma once

#include <QAccessible>

class QObject;

namespace cardaccessible {

// The interfaces for the cards and the timeline's content; installed once, before the first
// timeline is built.
void Install();

// Tells a screen reader that a card came, went or changed its text.
void Announce(QObject *card, QAccessible::Event event);

} // namespace cardaccessible
