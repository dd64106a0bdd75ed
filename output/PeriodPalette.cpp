#include "output/PeriodPalette.h"

#include <cmath>

#include "modes/TruePeriodMap.h"

namespace orbitscope {

namespace {

// Dark grey: chaos and invariant circles, told from the chart's near-black panel around the grid.
constexpr TColor kNoPeriodColour = 0x505050;
constexpr TColor kDivergesColour = 0xD8D8D8;  // light grey, as diverging verdicts are grey
constexpr double kGoldenAngle = 137.50776405003785;
constexpr double kFirstHue = 120;  // period 1 green

TColor FromHsv(double hue, double saturation, double value) {
    const double c = value * saturation;
    const double h = hue / 60;
    const double x = c * (1 - std::fabs(std::fmod(h, 2) - 1));
    double r = 0, g = 0, b = 0;
    switch (static_cast<int>(h) % 6) {
        case 0:
            r = c, g = x;
            break;
        case 1:
            r = x, g = c;
            break;
        case 2:
            g = c, b = x;
            break;
        case 3:
            g = x, b = c;
            break;
        case 4:
            r = x, b = c;
            break;
        default:
            r = c, b = x;
            break;
    }
    const double m = value - c;
    const auto byte = [m](double v) { return static_cast<TColor>(std::lround((v + m) * 255)); };
    return byte(r) | (byte(g) << 8) | (byte(b) << 16);
}

}  // namespace

TColor PeriodColour(std::uint8_t code) {
    if (code == kNoPeriodCode) return kNoPeriodColour;
    if (code == kDivergesCode || code == kNotComputedCode) return kDivergesColour;
    const double hue = std::fmod(kFirstHue + (code - 1) * kGoldenAngle, 360);
    // Every other period a little darker, so that two periods of near hues still differ.
    return FromHsv(hue, 0.85, code % 2 == 1 ? 0.95 : 0.72);
}

}  // namespace orbitscope
