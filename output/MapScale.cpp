// The scale of a real-valued map: levels, colours and the strip beside the map.
#include "output/MapScale.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace orbitscope {

namespace {

// Dark blue through teal and green to yellow: neighbouring levels differ in lightness, and the
// order reads without a key.
constexpr TColor kAnchors[] = {0x541E44, 0x8C6A30, 0x7A9A21, 0x4CBF5E, 0x25E7FD};

// One value in this many at either end lies beyond the scale, drawn at its end.
constexpr std::size_t kTailShare = 100;

int Mix(int a, int b, double t) {
    return static_cast<int>(std::lround(a + ((b - a) * t)));
}

}  // namespace

MapScale ScaleOf(std::span<const double> values) {
    std::vector<double> finite;
    std::copy_if(values.begin(), values.end(), std::back_inserter(finite),
                 [](double value) { return std::isfinite(value); });
    if (finite.empty()) return {};
    // The ends are the values a hundredth in from either side: a superstable cell's exponent,
    // tens below the rest, would otherwise leave the map one colour.
    const std::size_t last = finite.size() - 1;
    const auto nth = [&finite](std::size_t k) {
        std::nth_element(finite.begin(), finite.begin() + static_cast<std::ptrdiff_t>(k),
                         finite.end());
        return finite[k];
    };
    const double from = nth(last / kTailShare);
    const double to = nth(last - (last / kTailShare));
    return {from, to};
}

std::uint8_t LevelOf(double value, const MapScale& scale) {
    if (std::isnan(value)) return kNoLevel;
    if (std::isinf(value)) return value < 0 ? 0 : kTopLevel;
    if (!(scale.to > scale.from)) return kTopLevel / 2;
    const double t = (value - scale.from) / (scale.to - scale.from);
    return static_cast<std::uint8_t>(std::clamp(std::lround(t * kTopLevel), 0L, long{kTopLevel}));
}

TColor ScaleColour(std::uint8_t level) {
    const double position = static_cast<double>(std::min(level, kTopLevel)) / kTopLevel *
                            static_cast<double>(std::size(kAnchors) - 1);
    const auto low = std::min(static_cast<std::size_t>(position), std::size(kAnchors) - 2);
    const double t = position - static_cast<double>(low);
    const TColor a = kAnchors[low], b = kAnchors[low + 1];
    return static_cast<TColor>(Mix(RedOf(a), RedOf(b), t)) |
           (static_cast<TColor>(Mix(GreenOf(a), GreenOf(b), t)) << 8) |
           (static_cast<TColor>(Mix(BlueOf(a), BlueOf(b), t)) << 16);
}

std::uint64_t MapScaleImageColumns(std::uint64_t columns) {
    return columns + kScaleGap + kScaleWidth;
}

std::vector<std::uint8_t> MapScaleImage(std::uint64_t columns, std::uint64_t rows,
                                        std::span<const double> values, const MapScale& scale) {
    const std::uint64_t width = MapScaleImageColumns(columns);
    std::vector<std::uint8_t> pixels(width * rows, kNoLevel);
    for (std::uint64_t row = 0; row < rows; ++row) {
        std::uint8_t* line = pixels.data() + (row * width);
        for (std::uint64_t column = 0; column < columns; ++column) {
            line[column] = LevelOf(values[(row * columns) + column], scale);
        }
        // The strip's lowest row is the least level, its top row the greatest.
        const auto level = static_cast<std::uint8_t>(
            rows == 1 ? kTopLevel / 2 : (row * kTopLevel + (rows - 1) / 2) / (rows - 1));
        std::fill(line + columns + kScaleGap, line + width, level);
    }
    return pixels;
}

}  // namespace orbitscope
