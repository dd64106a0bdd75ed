// The key of a basins map: an entry per attractor in the label order with its commonest shade
// and its cells, the diverging cells last.
#include <gtest/gtest.h>

#include "RunOn.h"
#include "modes/BasinKey.h"

namespace orbitscope {
namespace {

using testing::OnThreads;

BasinCell Cell(int attractor, TColor colour) {
    return {0, attractor, colour};
}

TEST(BasinKey, CommonestShadeOfEachAttractorThenTheDiverging) {
    BasinMap map;
    map.attractors.resize(3);
    // Attractor 0 in two shades, 1 in one, 2 reached by no cell, then diverging cells.
    map.cells = {Cell(0, 0x10), Cell(-1, 0xC0C0C0), Cell(0, 0x20), Cell(0, 0x20),
                 Cell(1, 0x30), Cell(-1, 0xC0C0C0), Cell(-1, 0x40)};
    const std::vector<BasinKeyEntry> expected{{0, 0x20, 3}, {1, 0x30, 1}, {-1, 0xC0C0C0, 3}};
    EXPECT_EQ(BasinKey(map), expected);
}

TEST(BasinKey, TiesGoToTheLowerColourAndNoDivergingEntryWithoutSuchCells) {
    BasinMap map;
    map.attractors.resize(1);
    map.cells = {Cell(0, 0x50), Cell(0, 0x05)};
    EXPECT_EQ(BasinKey(map), (std::vector<BasinKeyEntry>{{0, 0x05, 2}}));
    EXPECT_TRUE(BasinKey(BasinMap{}).empty());
}

TEST(BasinKey, CountsEveryCellOfARealMapOnce) {
    FormInputs inputs = DefaultFormInputs();
    inputs.equation = 2;
    inputs.Text(kA11Box) = "1";
    const BasinMap map = ScanBasins(inputs, -0.9L, 4.694638L, {-6, 0, -6, 0, 32, 32}, OnThreads(4));
    const std::vector<BasinKeyEntry> key = BasinKey(map);
    std::uint64_t cells = 0;
    for (const BasinKeyEntry& entry : key) {
        cells += entry.cells;
        bool drawn = false;
        for (const BasinCell& cell : map.cells) {
            drawn = drawn || (cell.attractor == entry.attractor && cell.colour == entry.colour);
        }
        EXPECT_TRUE(drawn) << "attractor " << entry.attractor;
    }
    EXPECT_EQ(cells, map.cells.size());
    ASSERT_GE(key.size(), 2u);
    EXPECT_EQ(key.back().attractor, -1);
}

}  // namespace
}  // namespace orbitscope
