// The size of a button that keeps its design size unless its font needs more.
#pragma once

#include <QSize>

class QAbstractButton;

namespace buttonsize {

// The design size, or more: the text, half a line of air to either side and room for the frame
// above and below.
QSize FitText(const QAbstractButton *button, QSize design);

} // namespace buttonsize
