// The period map's PNG: its image data deflated in bands on several threads reads back as the
// raster it was made of, with its texts, and the file's bytes do not depend on the threads.
#include <gtest/gtest.h>

#include <sstream>

#include "engine/Verdict.h"
#include "modes/PeriodMapPng.h"

namespace orbitscope {
namespace {

// Every verdict and cells without one, in runs and alone, over `columns` × `rows`.
VerdictRaster Mixed(std::uint64_t columns, std::uint64_t rows) {
    VerdictRaster raster;
    raster.columns = columns;
    raster.rows = rows;
    raster.cells.resize(columns * rows);
    for (std::uint64_t cell = 0; cell < raster.cells.size(); ++cell) {
        const std::uint64_t c = cell % columns, r = cell / columns;
        const std::uint64_t patch = (c / 37 + r / 23 * 5) % (kVerdictCount + 1);
        raster.cells[cell] =
            patch == kVerdictCount || cell % 101 == 7
                ? VerdictRaster::kNone
                : static_cast<std::int8_t>((patch + (cell % 13 == 0)) % kVerdictCount);
    }
    return raster;
}

std::string Encoded(const VerdictRaster& raster, WorkerPool* pool) {
    std::ostringstream out;
    WritePeriodMapPng(out, raster, {{"Software", "orbitscope-batch"}, {"a1", "−5…5"}}, pool);
    return out.str();
}

struct Size {
    std::uint64_t columns, rows;
};

class PeriodMapPng : public ::testing::TestWithParam<Size> {};

TEST_P(PeriodMapPng, ReadsBackAndIsTheSameOnAnyThreads) {
    const VerdictRaster raster = Mixed(GetParam().columns, GetParam().rows);
    const std::string alone = Encoded(raster, nullptr);
    WorkerPool pool(4);
    EXPECT_EQ(Encoded(raster, &pool), alone);
    const std::optional<PeriodMap> map = ReadPeriodMapPng(alone);
    ASSERT_TRUE(map.has_value());
    EXPECT_EQ(map->raster, raster);
    const PngTexts expected{{"Software", "orbitscope-batch"}, {"a1", "−5…5"}};
    EXPECT_EQ(map->texts, expected);
}

// One row; a band of many rows and a short last one; rows wider than a band, one a band each.
INSTANTIATE_TEST_SUITE_P(Sizes, PeriodMapPng,
                         ::testing::Values(Size{1, 1}, Size{1000, 3000}, Size{1'200'000, 3}),
                         [](const auto& test) {
                             return std::to_string(test.param.columns) + "x" +
                                    std::to_string(test.param.rows);
                         });

}  // namespace
}  // namespace orbitscope
