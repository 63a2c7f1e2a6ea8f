// Puts the main window where the settings say and tells where it is: the stored bounds are the
// outer ones, frame included, and a close and a start must leave the window exactly in place.
#pragma once

#include <QMargins>
#include <QObject>
#include <QRect>

class QWidget;

class WindowPlacement : public QObject
{
    Q_OBJECT

public:
    explicit WindowPlacement(QWidget *window);

    // Moves the window to the stored outer bounds, which may be any values a file holds,
    // clamped onto a screen; the frame is taken off the size once the window shows in its
    // normal state and its frame is known. A maximised window keeps them as its normal bounds.
    void restore(qint32 left, qint32 top, qint32 width, qint32 height, bool maximized);
    // Called from the window's first show.
    void shown();
    // The window's outer bounds, the normal ones while it is minimised or maximised.
    QRect outerBounds() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fitFrame();
    void fitSoon();
    QMargins frame() const;
    bool isNormal() const;

    QWidget *m_window;
    QRect m_stored;
    // The frame as last seen in the normal state; a maximised frame may lack the borders.
    QMargins m_frame;
    // Within a second of the show, or of the first return to the normal state.
    bool m_fitting = false;
    // Opened maximised and not yet shown in its normal state: the frame has not been taken off
    // the normal bounds, which are still the stored ones.
    bool m_normalPending = false;
};
