// How well a text colour stands out from its background, by the WCAG 2 definitions.
#pragma once

#include <QtGlobal>

namespace contrast {

// The relative luminance of an sRGB colour given as 0xRRGGBB: 0 for black, 1 for white.
double RelativeLuminance(quint32 rgb);
// (L1 + 0.05) / (L2 + 0.05) with L1 the lighter: 1 for equal colours, 21 for black on white.
// Normal text needs 4.5 to be readable by most people.
double ContrastRatio(quint32 rgb1, quint32 rgb2);

} // namespace contrast
