#include "cardheight.h"

#include <QRegularExpression>

#include <cmath>

namespace cardheight {

QStringList CardLines(const QString &text)
{
    if (text.isEmpty())
        return {};
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    return text.split(lineBreak);
}

int RuleLines(qreal lineWidth, qreal labelWidth)
{
    // A label with no width yet cannot be divided by; every line then counts once.
    if (labelWidth <= 0)
        return 1;
    return int(std::trunc(lineWidth / labelWidth)) + 1;
}

int CardHeight(int lineCount, float lineHeight)
{
    return int(std::ceil(float(lineCount) * lineHeight)) + FixedPart;
}

} // namespace cardheight
