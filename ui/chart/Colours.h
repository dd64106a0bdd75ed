// The platform's colours in Qt's terms, and the colours the chart sets around the points: the
// panel behind them and each marker's outline, chosen by contrast (WCAG 2 ratios).
#pragma once

#include <QColor>

#include "platform/Colour.h"

namespace orbitscope {

inline QRgb ToRgb(TColor c) {
    return qRgb(RedOf(c), GreenOf(c), BlueOf(c));
}

inline QColor ToQColor(TColor c) {
    return QColor(ToRgb(c));
}

// Relative luminance, 0 for black to 1 for white.
double RelativeLuminance(TColor c);
// From 1 (the same luminance) to 21 (black and white).
double ContrastRatio(TColor a, TColor b);

// A marker's least contrast with what surrounds it.
inline constexpr double kMarkerContrast = 3;

// A marker's outline on `background`: its fill itself where that stands out from the
// background, else black or white, whichever stands out more from the fill.
TColor OutlineFor(TColor fill, TColor background);

// The panel the points lie on, dark: every verdict colour but black and blue stands out
// from it without an outline. The axes' lines and texts are light on it.
inline constexpr TColor kPanelColour = 0x202020;
inline constexpr TColor kPanelInk = 0xE0E0E0;
inline constexpr TColor kPanelGrid = 0x505050;
// The legend's box, with its markers' outlines chosen against it.
inline constexpr TColor kLegendColour = clWhite;

}  // namespace orbitscope
