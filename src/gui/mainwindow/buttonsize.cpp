/*
 * Grows a design size to fit the button's font: text 60 wide with a 16-high line gives at least
 * 76×24.
 */
#include "buttonsize.h"

#include <QAbstractButton>
#include <QFontMetrics>

namespace buttonsize {

QSize FitText(const QAbstractButton *button, QSize design)
{
    const QFontMetrics metrics(button->font());
    return design.expandedTo(QSize(metrics.horizontalAdvance(button->text()) + metrics.height(), metrics.height() + 8));
}

} // namespace buttonsize
