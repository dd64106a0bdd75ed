// The key of a basins map: an entry per attractor in the label order with a colour of its own,
// from its commonest verdict, shaded where entries share one, the diverging cells last; and the
// cells painted in their entries' colours.
#include <gtest/gtest.h>

#include <set>

#include "RunOn.h"
#include "engine/Verdict.h"
#include "modes/BasinKey.h"
#include "platform/Plot.h"

namespace orbitscope {
namespace {

using testing::OnThreads;

BasinCell Cell(int attractor, Verdict verdict) {
    return {static_cast<std::int8_t>(verdict), attractor, 0x123456};
}

constexpr TColor kLime = 0x00FF00, kBlack = 0, kSilver = 0xC0C0C0;

TEST(BasinKey, EachAttractorItsCommonestVerdictsColourShadedWhereShared) {
    BasinMap map;
    map.attractors.resize(4);
    // Attractor 0 mostly a fixed point, 1 and 2 both 3-cycles, 3 reached by no cell, then
    // diverging cells.
    map.cells = {Cell(0, Verdict::Cycle1),        Cell(-1, Verdict::Diverging),
                 Cell(0, Verdict::Converging),    Cell(0, Verdict::Cycle1),
                 Cell(1, Verdict::Cycle3),        Cell(2, Verdict::Cycle3),
                 Cell(-1, Verdict::LateDiverging)};
    // The second black is mixed 6/10 of the way to grey 128.
    const std::vector<BasinKeyEntry> expected{
        {0, kLime, 3}, {1, kBlack, 1}, {2, 0x4C4C4C, 1}, {-1, kSilver, 2}};
    EXPECT_EQ(BasinKey(map), expected);
    EXPECT_EQ(BasinColours(map, expected),
              (std::vector<TColor>{kLime, kSilver, kLime, kLime, kBlack, 0x4C4C4C, kSilver}));
}

TEST(BasinKey, TiesGoToTheLowerColourAShadeTakenMovesOnAndNoDivergingEntryWithoutSuchCells) {
    BasinMap map;
    map.attractors.resize(3);
    // A cell without a verdict keeps the map's colour: here the grey that black's second shade
    // would be.
    map.cells = {{PlotPoint::kNoVerdict, 0, 0x4C4C4C},
                 Cell(1, Verdict::Cycle3),
                 Cell(2, Verdict::Cycle1),
                 Cell(2, Verdict::Cycle3)};
    EXPECT_EQ(BasinKey(map),
              (std::vector<BasinKeyEntry>{{0, 0x4C4C4C, 1}, {1, kBlack, 1}, {2, 0x4C4C4D, 2}}));
    EXPECT_TRUE(BasinKey(BasinMap{}).empty());
}

TEST(BasinKey, ARealMapIsPaintedInAsManyColoursAsTheKeyHasEntries) {
    FormInputs inputs = DefaultFormInputs();
    inputs.equation = 2;
    inputs.Text(kA11Box) = "1";
    const BasinMap map = ScanBasins(inputs, -0.9L, 4.694638L, {-6, 0, -6, 0, 32, 32}, OnThreads(4));
    const std::vector<BasinKeyEntry> key = BasinKey(map);
    std::uint64_t cells = 0;
    std::set<TColor> listed;
    for (const BasinKeyEntry& entry : key) {
        cells += entry.cells;
        listed.insert(entry.colour);
    }
    EXPECT_EQ(cells, map.cells.size());
    EXPECT_EQ(listed.size(), key.size());
    const std::vector<TColor> colours = BasinColours(map, key);
    EXPECT_EQ(std::set<TColor>(colours.begin(), colours.end()), listed);
    ASSERT_GE(key.size(), 2u);
    EXPECT_EQ(key.back().attractor, -1);
}

}  // namespace
}  // namespace orbitscope
