#include "windowplacement.h"

#include "windowbounds.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>

WindowPlacement::WindowPlacement(QWidget *window) : QObject(window), m_window(window)
{
    m_window->installEventFilter(this);
}

void WindowPlacement::restore(qint32 left, qint32 top, qint32 width, qint32 height)
{
    QList<windowbounds::ScreenArea> screens;
    for (const QScreen *screen : QGuiApplication::screens())
        screens.append({screen->geometry(), screen->availableGeometry()});
    m_stored = windowbounds::PlaceOnScreens(left, top, width, height, screens);
    // The frame is not known before the first show; shown() takes it off the size then.
    m_window->move(m_stored.topLeft());
    m_window->resize(m_stored.size());
}

void WindowPlacement::shown()
{
    // Some window managers report the frame only after the window is mapped: the first move
    // or resize within a second of the show may still bring it.
    m_fitPending = !fitFrame();
    if (m_fitPending)
        QTimer::singleShot(1000, this, [this] { m_fitPending = false; });
}

QRect WindowPlacement::outerBounds() const
{
    if (m_window->isMinimized()) {
        const QRect inner = m_window->geometry();
        const QRect outer = m_window->frameGeometry();
        const QMargins frame(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                             outer.bottom() - inner.bottom());
        return m_window->normalGeometry().marginsAdded(frame);
    }
    return m_window->frameGeometry();
}

bool WindowPlacement::eventFilter(QObject *watched, QEvent *event)
{
    if (m_fitPending && watched == m_window && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        m_fitPending = !fitFrame();
    return QObject::eventFilter(watched, event);
}

// The stored bounds are the outer ones, frame included: the client area is what is left.
bool WindowPlacement::fitFrame()
{
    const QSize frame = m_window->frameGeometry().size() - m_window->geometry().size();
    if (frame.isNull())
        return false;
    m_window->resize(m_stored.size() - frame);
    m_window->move(m_stored.topLeft());
    return true;
}
