#include "windowplacement.h"

#include "windowbounds.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

WindowPlacement::WindowPlacement(QWidget *window) : QObject(window), m_window(window)
{
    m_window->installEventFilter(this);
}

void WindowPlacement::restore(qint32 left, qint32 top, qint32 width, qint32 height, bool maximized)
{
    QList<windowbounds::ScreenArea> screens;
    for (const QScreen *screen : QGuiApplication::screens())
        screens.append({screen->geometry(), screen->availableGeometry()});
    m_stored = windowbounds::PlaceOnScreens(left, top, width, height, screens);
    // The frame is not known before the first show; shown() takes it off the size then.
    m_window->move(m_stored.topLeft());
    m_window->resize(m_stored.size());
    // Qt keeps the geometry set above as the normal one to go back to.
    if (maximized)
        m_window->setWindowState(m_window->windowState() | Qt::WindowMaximized);
}

void WindowPlacement::shown()
{
    if (!isNormal()) {
        m_normalPending = true;
        return;
    }
    fitSoon();
}

// Some window managers report the frame only after the window is mapped, or change it in steps
// (a maximised frame may lack the borders): for a second, every move or resize that brings a
// new frame fits the window again, and so does a frame that came without one.
void WindowPlacement::fitSoon()
{
    m_fitting = true;
    fitFrame();
    QTimer::singleShot(1000, this, [this] {
        m_fitting = false;
        if (isNormal() && frame() != m_frame)
            fitFrame();
    });
}

QRect WindowPlacement::outerBounds() const
{
    if (isNormal())
        return m_window->frameGeometry();
    if (m_normalPending)
        return m_stored;
    return m_window->normalGeometry().marginsAdded(frame());
}

bool WindowPlacement::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
            if (isNormal()) {
                const QMargins frame = this->frame();
                if (m_fitting && frame != m_frame)
                    fitFrame();
                else if (!frame.isNull())
                    m_frame = frame;
            }
            break;
        case QEvent::WindowStateChange:
            // Back from a maximised start: the stored bounds become the outer ones only now.
            if (m_normalPending && isNormal()) {
                m_normalPending = false;
                fitSoon();
            }
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

// The window system's own answer: the widget's frame geometry may lag behind a frame that the
// window manager changed without moving the client area.
QMargins WindowPlacement::frame() const
{
    if (!isNormal() && !m_frame.isNull())
        return m_frame;
    const QWindow *handle = m_window->windowHandle();
    return handle ? handle->frameMargins() : QMargins();
}

bool WindowPlacement::isNormal() const
{
    return !(m_window->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
}

// The stored bounds are the outer ones, frame included: the client area is what is left.
void WindowPlacement::fitFrame()
{
    const QMargins frame = this->frame();
    if (frame.isNull())
        return;
    m_frame = frame;
    m_window->resize(m_stored.size().shrunkBy(frame));
    m_window->move(m_stored.topLeft());
}
