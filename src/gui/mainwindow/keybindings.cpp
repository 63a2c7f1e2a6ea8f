/*
 * Runs per-widget key actions from one event filter. bind installs the filter on the widget and
 * records the key, and find matches a key event against the records for the watched widget,
 * reading the keypad's Enter as Return and ignoring the keypad modifier.
 */
#include "keybindings.h"

#include <QKeyEvent>
#include <QWidget>

KeyBindings::KeyBindings(QObject *parent) : QObject(parent)
{
}

void KeyBindings::bind(QWidget *widget, QKeyCombination key, std::function<void()> action)
{
    widget->installEventFilter(this);
    m_bindings.append({widget, key, std::move(action)});
}

void KeyBindings::focusNext(QWidget *widget)
{
    for (QWidget *next = widget->nextInFocusChain(); next && next != widget; next = next->nextInFocusChain()) {
        // Takes the first visible, enabled widget that accepts Tab focus; if the chain comes back
        // to widget or ends, the focus stays where it was.
        if (next->isVisible() && next->isEnabled() && (next->focusPolicy() & Qt::TabFocus)) {
            next->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

const KeyBindings::Binding *KeyBindings::find(QObject *watched, QEvent *event) const
{
    const auto *keyEvent = static_cast<const QKeyEvent *>(event);
    const int key = keyEvent->key() == Qt::Key_Enter ? Qt::Key_Return : keyEvent->key();
    const Qt::KeyboardModifiers modifiers = keyEvent->modifiers() & ~Qt::KeypadModifier;
    for (const Binding &binding : m_bindings) {
        if (binding.widget == watched && binding.key.key() == key && binding.key.keyboardModifiers() == modifiers)
            return &binding;
    }
    return nullptr;
}

bool KeyBindings::eventFilter(QObject *watched, QEvent *event)
{
    // A bound key is claimed before any shortcut can take it, then acted on when pressed.
    if (event->type() == QEvent::ShortcutOverride && find(watched, event)) {
        event->accept();
        return true;
    }
    if (event->type() == QEvent::KeyPress) {
        if (const Binding *binding = find(watched, event)) {
            // Copied before it runs: an action that binds another key may grow m_bindings and move
            // the element binding points to.
            const std::function<void()> action = binding->action;
            action();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
