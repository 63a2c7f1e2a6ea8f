// Puts the main window where the settings say and tells where it is: the stored bounds are the
// outer ones, frame included, and a close and a start must leave the window exactly in place.
#pragma once

#include <QObject>
#include <QRect>

class QWidget;

class WindowPlacement : public QObject
{
    Q_OBJECT

public:
    explicit WindowPlacement(QWidget *window);

    // Moves the window to the stored outer bounds, which may be any values a file holds,
    // clamped onto a screen; the frame is taken off the size once the window shows and its
    // frame is known.
    void restore(qint32 left, qint32 top, qint32 width, qint32 height);
    // Called from the window's first show.
    void shown();
    // The window's outer bounds, the normal ones while it is minimised.
    QRect outerBounds() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool fitFrame();

    QWidget *m_window;
    QRect m_stored;
    bool m_fitPending = false;
};
