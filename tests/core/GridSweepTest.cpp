// The sweep every plane map runs: each cell at its own (a1, a2) with the map's other parameters,
// the same raster on any thread count, the rest of a stopped scan marked not computed, and the
// lowest failing cell's error.
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <vector>

#include "RunOn.h"
#include "ThrowsWith.h"
#include "modes/GridSweep.h"

namespace orbitscope {
namespace {

using testing::OnPool;
using testing::OnThreads;

// What a cell was given.
struct Seen {
    Extended a1 = 0, a2 = 0, coefficient = 0;
    int equation = 0;
    std::uint64_t point = 0;

    // Exact equality on the Extended fields too, so a parameter that lost its last bits on the way
    // to a cell counts as a difference.
    bool operator==(const Seen&) const = default;
};

// 7 columns by 5 rows, no two values alike.
ScanGrid SmallGrid() {
    // Thirds and sevenths mostly have no exact binary form, so narrowing a value to double would
    // show. Columns span -1 to 1 and rows start at 2, so a swapped a1 and a2 would show as well.
    ScanGrid grid;
    for (int i = 0; i < 7; ++i) grid.columns.values.push_back(-1 + (i / 3.0L));
    for (int j = 0; j < 5; ++j) grid.rows.values.push_back(2 + (j / 7.0L));
    return grid;
}

// Equation 2 with coefficient 0.25, which every cell must receive unchanged; the two zeros are a1
// and a2, which the sweep replaces with the cell's own.
const MapParameters kMap{2, 0, 0, 0.25L};

Seen Record(const MapParameters& at, std::uint64_t point) {
    return {at.A1, at.A2, at.coefficient, at.equation, point};
}

TEST(GridSweep, GivesEachCellItsOwnParametersOnAnyThreadCount) {
    const ScanGrid grid = SmallGrid();
    const GridRaster<Seen> one = SweepGrid(kMap, grid, OnThreads(1), Record);
    ASSERT_EQ(one.columns, 7u);
    ASSERT_EQ(one.rows, 5u);
    ASSERT_EQ(one.values.size(), 35u);
    for (std::uint64_t point = 0; point < 35; ++point) {
        // Cells are numbered row by row with a1 varying fastest: point 9 is column 2 of row 1, so
        // a1 = -1 + 2/3 and a2 = 2 + 1/7.
        const Seen expected{grid.columns.values[point % 7], grid.rows.values[point / 7], 0.25L, 2,
                            point};
        EXPECT_EQ(one.values[point], expected) << "point " << point;
    }
    WorkerPool pool(4);
    EXPECT_EQ(SweepGrid(kMap, grid, OnPool(pool), Record), one);
    // Neither 3 nor 8 divides 35, so the cells cannot be shared out evenly.
    for (const int threads : {3, 8}) {
        EXPECT_EQ(SweepGrid(kMap, grid, OnThreads(threads), Record), one) << threads << " threads";
    }
}

TEST(GridSweep, MarksTheCellsPastAStoppedScansAsNotComputed) {
    const ScanGrid grid = SmallGrid();
    struct Case {
        std::uint64_t cells;
        std::uint64_t computed;
    };
    // A stop after 12 cells falls inside the second row, 0 leaves nothing computed, and 1000 is
    // more than the grid holds, so it must end at 35.
    for (const Case& c : {Case{12, 12}, Case{0, 0}, Case{35, 35}, Case{1000, 35}}) {
        // Counted per cell because the raster alone would not reveal a cell computed twice; atomic
        // because four threads may be running the callback.
        std::vector<std::atomic<int>> calls(35);
        const GridRaster<int> raster = SweepGrid(
            kMap, grid, OnThreads(4),
            [&](const MapParameters&, std::uint64_t point) {
                ++calls[point];
                return static_cast<int>(point);
            },
            c.cells, -1);
        ASSERT_EQ(raster.values.size(), 35u);
        for (std::uint64_t point = 0; point < 35; ++point) {
            const bool computed = point < c.computed;
            EXPECT_EQ(calls[point].load(), computed ? 1 : 0) << c.cells << " cells, " << point;
            EXPECT_EQ(raster.values[point], computed ? static_cast<int>(point) : -1)
                << c.cells << " cells, " << point;
        }
    }
}

TEST(GridSweep, RethrowsTheErrorOfTheLowestFailingCell) {
    const ScanGrid grid = SmallGrid();
    WorkerPool pool(4);
    for (int round = 0; round < 20; ++round) {
        EXPECT_THROW_MSG(
            SweepGrid(kMap, grid, OnPool(pool),
                      [](const MapParameters&, std::uint64_t point) {
                          // Cell 9 fails along with cells 20 to 34, so another thread may throw
                          // first; the rounds repeat the race, and cell 9 has to win each time.
                          if (point == 9 || point >= 20)
                              throw std::runtime_error("cell " + std::to_string(point));
                          return 0;
                      }),
            std::runtime_error, "cell 9");
    }
}

}  // namespace
}  // namespace orbitscope
