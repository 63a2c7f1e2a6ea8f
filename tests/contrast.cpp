/*
 * Computes WCAG 2 contrast: each 8-bit channel is made linear, the three are weighted into one
 * luminance, and two luminances give the ratio.
 */
#include "contrast.h"

#include <algorithm>
#include <cmath>

namespace contrast {

namespace {

double linear(quint32 channel)
{
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

} // namespace

double RelativeLuminance(quint32 rgb)
{
    return 0.2126 * linear((rgb >> 16) & 0xFF) + 0.7152 * linear((rgb >> 8) & 0xFF) + 0.0722 * linear(rgb & 0xFF);
}

double ContrastRatio(quint32 rgb1, quint32 rgb2)
{
    const double l1 = RelativeLuminance(rgb1);
    const double l2 = RelativeLuminance(rgb2);
    // Black on white gives (1 + 0.05) / (0 + 0.05) = 21; the order of the two arguments does not
    // matter.
    return (std::max(l1, l2) + 0.05) / (std::min(l1, l2) + 0.05);
}

} // namespace contrast
