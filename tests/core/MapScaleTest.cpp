// The scale of a real map: its ends leave a superstable cell's outlier out, and every value
// has its level.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "output/MapScale.h"

namespace orbitscope {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// 0, 0.01, …, 1.99 and what is added.
std::vector<double> Ramp(std::vector<double> added) {
    std::vector<double> values;
    for (int i = 0; i < 200; ++i) values.push_back(i / 100.0);
    values.insert(values.end(), added.begin(), added.end());
    return values;
}

TEST(MapScale, EndsLeaveAHundredthOutAtEitherSide) {
    // One superstable cell far below the rest would otherwise take the scale's lower end.
    const MapScale scale = ScaleOf(Ramp({-40, kNaN, -kInf}));
    EXPECT_EQ(scale.from, 0.01);
    EXPECT_EQ(scale.to, 1.97);
    EXPECT_EQ(LevelOf(-40, scale), 0);
    EXPECT_EQ(LevelOf(1.99, scale), kTopLevel);
}

TEST(MapScale, EveryValueHasItsLevel) {
    const MapScale scale{-1, 1};
    const struct {
        double value;
        int level;
    } cases[] = {{kNaN, kNoLevel}, {-kInf, 0}, {kInf, kTopLevel}, {-1, 0},
                 {1, kTopLevel},   {0, 127},   {-2, 0},           {3, kTopLevel}};
    for (const auto& c : cases) EXPECT_EQ(LevelOf(c.value, scale), c.level) << c.value;
    // A map of one value, or of none, is drawn mid-scale.
    EXPECT_EQ(LevelOf(0.3, ScaleOf(std::vector<double>{0.3, 0.3})), kTopLevel / 2);
    const MapScale none = ScaleOf(std::vector<double>{kNaN});
    EXPECT_EQ(none.from, 0);
    EXPECT_EQ(none.to, 0);
}

TEST(MapScale, PictureHasTheMapItsStripAndItsEnds) {
    const std::uint64_t columns = 2, rows = 11;
    std::vector<double> values(columns * rows, 0.5);
    values[0] = kNaN;
    const MapScale scale{-1, 1};
    const std::vector<std::uint8_t> pixels = MapScaleImage(columns, rows, values, scale);
    const std::uint64_t width = MapScaleImageColumns(columns);
    ASSERT_EQ(pixels.size(), width * rows);
    EXPECT_EQ(pixels[0], kNoLevel);
    EXPECT_EQ(pixels[1], LevelOf(0.5, scale));
    EXPECT_EQ(pixels[columns], kNoLevel);  // the gap
    // The strip runs from the lowest level at the bottom row to the highest at the top.
    EXPECT_EQ(pixels[columns + kScaleGap], 0);
    EXPECT_EQ(pixels[((rows - 1) * width) + columns + kScaleGap], kTopLevel);
    // "1" at the top right, "-1" at the bottom: a glyph's pixels are level 0, the rest clear.
    const std::uint64_t label = columns + kScaleGap + kScaleWidth + kLabelGap;
    int top = 0, bottom = 0;
    for (std::uint64_t r = 0; r < kGlyphRows; ++r) {
        for (std::uint64_t c = label; c < width; ++c) {
            top += pixels[((rows - 1 - r) * width) + c] == 0;
            bottom += pixels[(r * width) + c] == 0;
        }
    }
    EXPECT_EQ(top, 8);                                 // the glyph of 1
    EXPECT_EQ(bottom, 3 + 8);                          // a minus and a 1
    EXPECT_EQ(pixels[(5 * width) + label], kNoLevel);  // between the two ends
}

}  // namespace
}  // namespace orbitscope
