// The keys a focused post card answers, apart from what they do.
#pragma once

class QKeyEvent;

namespace cardkeys {

enum class Action {
    None,
    Edit,     // Enter, F2
    Delete,   // Delete
    Copy,     // the platform's copy key, Ctrl+C
    Menu,     // the menu key, Shift+F10
    Previous, // Up: the card above
    Next,     // Down: the card below
};

Action Of(const QKeyEvent *event);

} // namespace cardkeys
