// Keys that act on one widget while it has the focus: the memos' and the search box's own keys,
// which a window-wide shortcut would take from every other widget.
#pragma once

#include <QKeyCombination>
#include <QList>
#include <QObject>

#include <functional>

class QWidget;

class KeyBindings : public QObject
{
public:
    explicit KeyBindings(QObject *parent);

    // Runs the action when the key is pressed in the widget, instead of what the widget would
    // do. Return and the keypad's Enter count as the same key.
    void bind(QWidget *widget, QKeyCombination key, std::function<void()> action);

    // Gives the focus to the next widget that takes it with Tab, for memos where Tab types.
    static void focusNext(QWidget *widget);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Binding
    {
        QWidget *widget;
        QKeyCombination key;
        std::function<void()> action;
    };
    const Binding *find(QObject *watched, QEvent *event) const;

    QList<Binding> m_bindings;
};
