#include "cardkeys.h"

#include <QKeyEvent>
#include <QKeySequence>

namespace cardkeys {

// Maps a key event to the card action it stands for. The platform's copy sequence is checked
// first, then Shift+F10, and otherwise only keys pressed with no modifier count.
Action Of(const QKeyEvent *event)
{
    if (event->matches(QKeySequence::Copy))
        return Action::Copy;
    // The keypad flag is masked so that Enter and the arrows on the number pad count as plain
    // keys.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (modifiers == Qt::ShiftModifier && event->key() == Qt::Key_F10)
        return Action::Menu;
    if (modifiers != Qt::NoModifier)
        return Action::None;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_F2:
        return Action::Edit;
    case Qt::Key_Delete:
        return Action::Delete;
    case Qt::Key_Menu:
        return Action::Menu;
    case Qt::Key_Up:
        return Action::Previous;
    case Qt::Key_Down:
        return Action::Next;
    default:
        return Action::None;
    }
}

} // namespace cardkeys
