// The multistability map over a region scan's grid: control equation 1, a quadratic map of one
// variable, never has more than one bounded attractor; control equation 2 has two at its
// bistable point; the map is the same on one thread and on many.
#include <gtest/gtest.h>

#include <thread>

#include "RunOn.h"
#include "ThrowsWith.h"
#include "modes/MultistabilityMap.h"

namespace orbitscope {
namespace {

using testing::OnThreads;

// The values from + step i, i = 0 ... count - 1.
std::vector<Extended> Axis(Extended from, Extended step, int count) {
    std::vector<Extended> values;
    for (int i = 0; i < count; ++i) values.push_back(from + (step * i));
    return values;
}

ScanGrid Grid(std::vector<Extended> a1, std::vector<Extended> a2) {
    ScanGrid grid;
    grid.columns.values = std::move(a1);
    grid.rows.values = std::move(a2);
    return grid;
}

constexpr MapParameters kControl1{1, 0, 0, 0};
constexpr MapParameters kControl2{2, 0, 0, 1};

TEST(Multistability, Control1NeverHasTwoBoundedAttractors) {
    // Step 0,25 lands on bifurcation points such as a1 = 2, a2 = -1, where the fixed point 0
    // has the multiplier -1 and orbits approach it only slowly.
    const ScanGrid grid = Grid(Axis(-5, 0.25L, 41), Axis(-5, 0.25L, 41));
    const MultistabilityMap map =
        ScanMultistability(kControl1, {0.6L, 0.5L}, grid, {4, 1, {}}, OnThreads(4));
    ASSERT_EQ(map.cells.size(), 41u * 41u);
    std::size_t withOne = 0;
    for (std::size_t point = 0; point < map.cells.size(); ++point) {
        const std::size_t found = map.cells[point].attractors.size();
        EXPECT_LE(found, 1u) << "a1 = " << static_cast<double>(grid.A1Of(point))
                             << ", a2 = " << static_cast<double>(grid.A2Of(point));
        withOne += found;
    }
    EXPECT_GT(withOne, 500u);
}

TEST(Multistability, Control2HasTwoAttractorsAtItsBistablePoint) {
    const ScanGrid grid = Grid({-0.9L}, {4.694638L});
    const MultistabilityMap map =
        ScanMultistability(kControl2, {-3, -3}, grid, {8, 3, {}}, OnThreads(2));
    const Coexisting& cell = map.At(0, 0);
    ASSERT_EQ(cell.attractors.size(), 2u);
    EXPECT_EQ(cell.attractors[0].period, 1u);
    EXPECT_NEAR(static_cast<double>(cell.attractors[0].smallest), -2.794638, 1e-12);
    EXPECT_EQ(cell.attractors[1].period, 3u);
}

TEST(Multistability, IsTheSameOnOneThreadAndOnAll) {
    const ScanGrid grid = Grid(Axis(-1, 0.02L, 12), Axis(4.6L, 0.02L, 10));
    const MultistabilityOptions options{5, 3, {}};
    const int all = static_cast<int>(std::max(2u, std::thread::hardware_concurrency()));
    const MultistabilityMap one =
        ScanMultistability(kControl2, {-3, -3}, grid, options, OnThreads(1));
    const MultistabilityMap many =
        ScanMultistability(kControl2, {-3, -3}, grid, options, OnThreads(all));
    EXPECT_EQ(one.cells, many.cells);
    std::size_t most = 0;
    for (const Coexisting& cell : one.cells) most = std::max(most, cell.attractors.size());
    EXPECT_GE(most, 2u);  // the region holds points of more than one attractor
}

// K × K starts a point: K = 10^9 would never end a single point. Refused before anything is
// counted, at the cap's edge and beyond it.
TEST(Multistability, RefusesALatticeSideBeyondTheCap) {
    const ScanGrid grid = Grid(Axis(-1, 0.02L, 2), Axis(4.6L, 0.02L, 2));
    for (const unsigned side : {0u, kMaxLatticeSide + 1, 1'000'000'000u}) {
        EXPECT_THROW_MSG(ScanMultistability(kControl2, {-3, -3}, grid, {side, 3, {}}, {}),
                         RunRefusedError, "должна быть от 1 до 100")
            << side;
    }
    EXPECT_NO_THROW(RequireLatticeSide(kMaxLatticeSide));
    EXPECT_NO_THROW(RequireLatticeSide(1));
}

}  // namespace
}  // namespace orbitscope
