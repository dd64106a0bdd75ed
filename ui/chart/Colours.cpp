// Luminance and contrast as WCAG 2 defines them, over the sRGB channels of a colour.
#include "ui/chart/Colours.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace orbitscope {

namespace {

// Each channel value in linear light; a table, since every marker asks for its outline.
const std::array<double, 256>& LinearChannel() {
    static const std::array<double, 256> table = [] {
        std::array<double, 256> linear{};
        for (std::size_t i = 0; i < linear.size(); ++i) {
            const double v = static_cast<double>(i) / 255;
            linear[i] = v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        }
        return linear;
    }();
    return table;
}

}  // namespace

double RelativeLuminance(TColor c) {
    const std::array<double, 256>& linear = LinearChannel();
    return 0.2126 * linear[static_cast<std::size_t>(RedOf(c))] +
           0.7152 * linear[static_cast<std::size_t>(GreenOf(c))] +
           0.0722 * linear[static_cast<std::size_t>(BlueOf(c))];
}

double ContrastRatio(TColor a, TColor b) {
    const double la = RelativeLuminance(a), lb = RelativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TColor OutlineFor(TColor fill, TColor background) {
    if (ContrastRatio(fill, background) >= kMarkerContrast) return fill;
    return ContrastRatio(fill, clBlack) >= ContrastRatio(fill, clWhite) ? clBlack : clWhite;
}

}  // namespace orbitscope
