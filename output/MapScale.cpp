// The scale of a real-valued map: levels, colours and the strip beside the map.
#include "output/MapScale.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <iterator>
#include <string>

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

// A 3 × 5 glyph a character of a scale's end, its rows from the top, three bits each.
struct Glyph {
    char character;
    std::array<std::uint8_t, kGlyphRows> rows;
};

constexpr Glyph kGlyphs[] = {
    {'0', {7, 5, 5, 5, 7}}, {'1', {2, 6, 2, 2, 7}}, {'2', {7, 1, 7, 4, 7}}, {'3', {7, 1, 7, 1, 7}},
    {'4', {5, 5, 7, 1, 1}}, {'5', {7, 4, 7, 1, 7}}, {'6', {7, 4, 7, 5, 7}}, {'7', {7, 1, 1, 1, 1}},
    {'8', {7, 5, 7, 5, 7}}, {'9', {7, 5, 7, 1, 7}}, {'-', {0, 0, 7, 0, 0}}, {'+', {0, 2, 7, 2, 0}},
    {'.', {0, 0, 0, 0, 2}}, {'e', {0, 6, 7, 4, 3}},
};

// An end as three significant digits: "-2.81", "0.534", "1e-05".
std::string LabelOf(double value) {
    char text[32];
    const auto end =
        std::to_chars(text, text + sizeof text, value, std::chars_format::general, kLabelDigits)
            .ptr;
    return {text, static_cast<std::size_t>(end - text)};
}

// `label` in the darkest level, its glyphs' lowest row `bottom` rows up the picture, from
// column `left`.
void DrawLabel(std::vector<std::uint8_t>& pixels, std::uint64_t width, std::uint64_t left,
               std::uint64_t bottom, const std::string& label) {
    for (std::size_t k = 0; k < label.size() && k < kLabelLength; ++k) {
        const auto glyph = std::find_if(std::begin(kGlyphs), std::end(kGlyphs),
                                        [&](const Glyph& g) { return g.character == label[k]; });
        if (glyph == std::end(kGlyphs)) continue;
        for (std::uint64_t r = 0; r < kGlyphRows; ++r) {
            // The picture's rows run upward: a glyph's top row is the highest of its five.
            std::uint8_t* line =
                pixels.data() + ((bottom + kGlyphRows - 1 - r) * width) + left + (k * kGlyphPitch);
            for (int c = 0; c < 3; ++c) {
                if ((glyph->rows[r] >> (2 - c)) & 1u) line[c] = 0;
            }
        }
    }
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
    return columns + kScaleGap + kScaleWidth + kLabelGap + (kLabelLength * kGlyphPitch);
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
        std::fill(line + columns + kScaleGap, line + columns + kScaleGap + kScaleWidth, level);
    }
    // The scale's ends written beside its top and its bottom, where the rows leave room.
    const std::uint64_t left = columns + kScaleGap + kScaleWidth + kLabelGap;
    if (rows >= kGlyphRows) {
        DrawLabel(pixels, width, left, rows - kGlyphRows, LabelOf(scale.to));
    }
    if (rows >= (2 * kGlyphRows) + 1) DrawLabel(pixels, width, left, 0, LabelOf(scale.from));
    return pixels;
}

}  // namespace orbitscope
