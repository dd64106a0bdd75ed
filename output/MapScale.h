// A real-valued map drawn along a scale: each value a level from 0 (the scale's lower end) to
// 254 (its upper end), 255 where there is none, and the picture the map with its scale
// beside it: the cells, a transparent gap, a strip of the levels from the bottom up, and the
// scale's ends to three digits beside the strip's top and bottom in the darkest level.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/Colour.h"

namespace orbitscope {

inline constexpr std::uint8_t kTopLevel = 254;
inline constexpr std::uint8_t kNoLevel = 255;
inline constexpr std::uint64_t kScaleGap = 2;     // columns between the map and its scale
inline constexpr std::uint64_t kScaleWidth = 12;  // the scale's columns
inline constexpr std::uint64_t kLabelGap = 2;     // columns between the scale and its ends
inline constexpr std::uint64_t kGlyphRows = 5;    // a character of an end: 3 × 5 pixels
inline constexpr std::uint64_t kGlyphPitch = 4;
inline constexpr std::uint64_t kLabelLength = 9;  // "-1.23e-05"
inline constexpr int kLabelDigits = 3;

// The scale's ends: the finite values' least and greatest but for a hundredth of them at either
// end, drawn at the end they pass; -inf is drawn as the least level. Both 0 without a value.
struct MapScale {
    double from = 0;
    double to = 0;
};

MapScale ScaleOf(std::span<const double> values);

// The level of `value` along `scale`: NaN none, -inf the lowest, a map of one value mid-scale.
std::uint8_t LevelOf(double value, const MapScale& scale);

TColor ScaleColour(std::uint8_t level);

std::uint64_t MapScaleImageColumns(std::uint64_t columns);

// The picture's pixels, row by row upward as the grid is: `values` (grid order) as levels, the
// gap and the strip.
std::vector<std::uint8_t> MapScaleImage(std::uint64_t columns, std::uint64_t rows,
                                        std::span<const double> values, const MapScale& scale);

}  // namespace orbitscope
