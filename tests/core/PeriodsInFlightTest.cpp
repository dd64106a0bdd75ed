// The periods searched in doubles with orbits in flight against the Extended search of each
// cell alone, over planes of every equation and the search's limits, in both widths of vector,
// and the cells the doubles must leave to Extended.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/PeriodsInFlight.h"
#include "modes/TruePeriodMap.h"
#include "platform/FloatingPoint.h"

namespace orbitscope {
namespace {

std::vector<Extended> Axis(Extended from, Extended step, int count) {
    std::vector<Extended> values;
    for (int i = 0; i < count; ++i) values.push_back(from + (step * i));
    return values;
}

// The maps of every (a1, a2) pair, a1 fastest, as a sweep hands them over.
std::vector<MapParameters> Plane(MapParameters map, const std::vector<Extended>& a1,
                                 const std::vector<Extended>& a2) {
    std::vector<MapParameters> maps;
    for (const Extended row : a2) {
        for (const Extended column : a1) {
            map.A1 = column;
            map.A2 = row;
            maps.push_back(map);
        }
    }
    return maps;
}

std::vector<PeriodFound> InFlight(std::span<const MapParameters> maps, MapPoint start,
                                  const PeriodSearch& search,
                                  LaneVectors vectors = LaneVectors::Widest) {
    std::vector<PeriodFound> found(maps.size());
    SearchTrueCycles(maps, start, search, found, vectors);
    return found;
}

// The same period, the same cycle to Extended's rounding, and found at the same look.
void ExpectSameFinding(const PeriodFound& fast, const PeriodFound& exact, const std::string& at) {
    ASSERT_EQ(int{PeriodCodeOf(fast)}, int{PeriodCodeOf(exact)}) << at;
    if (!exact.cycle) return;
    EXPECT_EQ(fast.steps, exact.steps) << at;
    EXPECT_EQ(fast.cycle->stability, exact.cycle->stability) << at;
    for (int m = 0; m < 2; ++m) {
        EXPECT_NEAR(static_cast<double>(fast.cycle->multipliers[m].Modulus()),
                    static_cast<double>(exact.cycle->multipliers[m].Modulus()), 1e-12)
            << at << ", multiplier " << m;
    }
}

struct PlaneCase {
    const char* name;
    MapParameters map;
    MapPoint start;
    std::vector<Extended> a1, a2;
    PeriodSearch search;
};

// Cascades, windows, chaos and divergence (control equation 1), invariant circles and their
// resonances (control equation 3), the linear map's rotations with neutral cycles at a1 = -1,
// a coefficient (control equation 2), and the search's shortest and longest periods, no budget
// and no transient. Parameters and starts the doubles cannot carry go to Extended.
TEST(PeriodsInFlight, FindWhatTheExtendedSearchOfEachCellFinds) {
    const PeriodSearch standard{1000, kLongestTruePeriod, kDefaultPeriodBudget};
    const std::vector<PlaneCase> cases{
        {"control 1, cascade to divergence",
         {1, 0, 0, 0},
         {0.2L, 0.2L},
         Axis(-4, 0.21L, 20),
         Axis(2.9L, 0.061L, 20),
         standard},
        {"control 3, invariant circles",
         {3, 0, 0, 1},
         {-0.77L, -0.77L},
         Axis(0.3L, 0.021L, 20),
         Axis(1.1L, 0.0151L, 20),
         standard},
        {"test equation, rotations",
         {0, 0, 0, 0},
         {0.6L, 0.5L},
         {-1.1L, -1, -0.99L, -0.5L},
         Axis(-2, 0.25L, 17),
         standard},
        {"control 2 with a coefficient",
         {2, 0, 0, -1},
         {0.1L, 0.1L},
         Axis(-0.6L, 0.07L, 18),
         Axis(0.2L, 0.11L, 18),
         standard},
        {"longest period 1, no transient, one look",
         {1, 0, 0, 0},
         {0.2L, 0.2L},
         Axis(-1.2L, 0.1L, 8),
         Axis(2.5L, 0.13L, 12),
         {0, 1, 0}},
        {"longest period 250",
         {1, 0, 0, 0},
         {0.2L, 0.2L},
         Axis(-1.1L, 0.05L, 6),
         Axis(3.5L, 0.041L, 12),
         {1000, kMostTruePeriod, kDefaultPeriodBudget}},
        {"a short search of period 7",
         {3, 0, 0, 1},
         {-0.77L, -0.77L},
         Axis(0.3L, 0.05L, 9),
         Axis(1.1L, 0.04L, 8),
         {200, 7, 500}},
        {"beyond the doubles",
         {1, 0, 0, 0},
         {0.2L, 0.2L},
         {-1e200L, -1, 1e120L},
         {3.2L, 1e150L},
         standard},
        {"a start beyond the bound", {3, 0, 0, 1}, {40000, -0.77L}, {0.3L, 0.5L}, {1.2L}, standard},
    };
    SetNumericEnvironment();
    for (const PlaneCase& c : cases) {
        const std::vector<MapParameters> maps = Plane(c.map, c.a1, c.a2);
        const std::vector<PeriodFound> fast = InFlight(maps, c.start, c.search);
        const std::vector<PeriodFound> narrow =
            InFlight(maps, c.start, c.search, LaneVectors::Narrow);
        for (std::size_t k = 0; k < maps.size(); ++k) {
            const std::string at = std::string(c.name) + ", cell " + std::to_string(k);
            ExpectSameFinding(fast[k], SearchTrueCycle(maps[k], c.start, c.search), at);
            // The narrow vectors step the orbits to the same bits.
            ExpectSameFinding(narrow[k], fast[k], at + ", narrow vectors");
            if (fast[k].cycle) {
                EXPECT_EQ(narrow[k].cycle->points, fast[k].cycle->points) << at;
            }
            // A cell searched alone finds what it finds among the others.
            const std::vector<PeriodFound> alone =
                InFlight(std::span(maps).subspan(k, 1), c.start, c.search);
            ASSERT_EQ(int{PeriodCodeOf(alone[0])}, int{PeriodCodeOf(fast[k])}) << at;
            EXPECT_EQ(alone[0].steps, fast[k].steps) << at;
        }
    }
}

// x(n+1) = a2 x(n) + a1 x(n)² at the grid's a1 ≈ −2,5 and a2 ≈ 3,5 (the logistic map at r =
// 3,5) from 0,2: in doubles the parameters round to −2,5 and 3,5, the orbit lands on the
// unstable 2-cycle (0,6; 1,2) at its first step and the rounding keeps it there; in Extended it
// leaves for the stable 4-cycle.
TEST(PeriodsInFlight, LeaveToExtendedAnEndHeldOnAnUnstableCycle) {
    SetNumericEnvironment();
    const MapParameters grid{1, -2.49999999999999996877L, 3.50000000000000007286L, 0};
    const PeriodSearch search{1000, kLongestTruePeriod, kDefaultPeriodBudget};
    const std::vector<MapParameters> maps{grid};
    const std::vector<PeriodFound> found = InFlight(maps, {0.2L, 0.2L}, search);
    ASSERT_TRUE(found[0].cycle.has_value());
    EXPECT_EQ(found[0].cycle->period, 4u);
    ExpectSameFinding(found[0], SearchTrueCycle(grid, {0.2L, 0.2L}, search), "r = 3,5");
}

}  // namespace
}  // namespace orbitscope
