// The true-period map against known periods: the logistic line's windows and cascade, a cycle
// approached too slowly for one look, the limits of the search, and the map's independence of
// the thread count. Then where a verdict and the truth disagree, and the map's colours.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <set>

#include "RunOn.h"
#include "ThrowsWith.h"
#include "engine/OrbitAnalysis.h"
#include "engine/Verdict.h"
#include "modes/TruePeriodMap.h"
#include "modes/VerdictTruth.h"
#include "output/PeriodPalette.h"

namespace orbitscope {
namespace {

using testing::OnThreads;
using testing::StoppedBy;

constexpr int kTest = 0, kControl1 = 1, kControl2 = 2;
constexpr MapPoint kFromTwoTenths{0.2L, 0.2L};

ScanGrid Grid(std::vector<Extended> a1, std::vector<Extended> a2) {
    ScanGrid grid;
    grid.columns.values = std::move(a1);
    grid.rows.values = std::move(a2);
    return grid;
}

std::vector<Extended> Axis(Extended from, Extended step, int count) {
    std::vector<Extended> values;
    for (int i = 0; i < count; ++i) values.push_back(from + (step * i));
    return values;
}

PeriodSearch DefaultSearch() {
    return AnalysisChoice{}.Periods();
}

struct LineCase {
    Extended r;
    std::uint8_t code;
};

// Control equation 1 at a1 = -1 is the logistic map in a rescaled x: a column of a2 = r values
// is a map of single cells. The cascade's periods 1, 2, 4, 8 (Feigenbaum's intervals), the
// windows of periods 6, 5 and 3 (the last opening at 1 + √8), r = 3,4, where the verdict says
// 8, chaos at 3,9 and 4, and divergence past 4.
TEST(TruePeriodMap, LogisticLineHasItsKnownPeriods) {
    const std::vector<LineCase> cases{{2.8L, 1},
                                      {3.2L, 2},
                                      {3.4L, 2},
                                      {3.5L, 4},
                                      {3.56L, 8},
                                      {3.63L, 6},
                                      {3.74L, 5},
                                      {3.83L, 3},
                                      {3.835L, 3},
                                      {3.849L, 12},
                                      {3.9L, kNoPeriodCode},
                                      {4, kNoPeriodCode},
                                      {4.5L, kDivergesCode}};
    std::vector<Extended> r;
    for (const LineCase& c : cases) r.push_back(c.r);
    const TruePeriodMap map = ScanTruePeriods({kControl1, 0, 0, 0}, kFromTwoTenths, Grid({-1}, r),
                                              DefaultSearch(), OnThreads(4));
    ASSERT_EQ(map.columns, 1u);
    ASSERT_EQ(map.rows, cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(int{map.codes[i]}, int{cases[i].code})
            << "r = " << static_cast<double>(cases[i].r);
    }

    // The linear test equation's one cycle, its fixed point 0, stable inside the triangle.
    const TruePeriodMap test = ScanTruePeriods({kTest, 0, 0, 0}, {0.6L, 0.5L},
                                               Grid({-0.25L}, {0.5L}), DefaultSearch(), {});
    EXPECT_EQ(int{test.codes[0]}, 1);
}

// At r = 3,849 from 0,2 the 12-cycle's multiplier is -0,946: after 1,000 steps the orbit's end
// repeats with 24 but is not yet near the cycle, and one look loses the period the budget finds.
TEST(TruePeriodMap, SlowApproachKeepsItsPeriodWithinTheBudget) {
    const MapParameters map{kControl1, -1, 3.849L, 0};
    PeriodSearch once = DefaultSearch();
    once.budget = 0;
    const PeriodFound looked = SearchTrueCycle(map, kFromTwoTenths, once);
    EXPECT_FALSE(looked.cycle.has_value());
    EXPECT_FALSE(looked.diverges);
    EXPECT_EQ(looked.steps, 2u * once.longest);

    const PeriodFound found = SearchTrueCycle(map, kFromTwoTenths, DefaultSearch());
    ASSERT_TRUE(found.cycle.has_value());
    EXPECT_EQ(found.cycle->period, 12u);
    EXPECT_NEAR(static_cast<double>(found.cycle->multipliers[0].re), -0.946058, 1e-6);
    EXPECT_GT(found.steps, 2u * once.longest);
    EXPECT_LT(found.steps, DefaultSearch().budget);

    const TruePeriodMap cell = ScanTruePeriods({kControl1, 0, 0, 0}, kFromTwoTenths,
                                               Grid({-1}, {3.849L}), DefaultSearch(), {});
    EXPECT_EQ(int{cell.codes[0]}, 12);
    EXPECT_EQ(cell.late, 1u);
}

// The 60-cycle just after a doubling is found when the search reaches 60 and only then; an
// orbit that never closes spends the whole budget.
TEST(TruePeriodMap, LongestPeriodAndBudgetBoundTheSearch) {
    const MapParameters sixty{kControl1, -3.937685333333333L, 3.937685333333333L, 0};
    for (const auto& [longest, period] : {std::pair{32u, 0u}, {59u, 0u}, {60u, 60u}, {250u, 60u}}) {
        PeriodSearch search = DefaultSearch();
        search.longest = longest;
        const PeriodFound found = SearchTrueCycle(sixty, kFromTwoTenths, search);
        EXPECT_EQ(found.cycle ? found.cycle->period : 0u, period) << "longest " << longest;
    }
    const PeriodFound chaos =
        SearchTrueCycle({kControl1, -4, 4, 0}, kFromTwoTenths, DefaultSearch());
    EXPECT_FALSE(chaos.cycle.has_value());
    EXPECT_FALSE(chaos.diverges);
    EXPECT_EQ(chaos.steps, DefaultSearch().budget);
}

TEST(TruePeriodMap, DivergingOrbitsAreToldFromChaos) {
    struct Case {
        const char* name;
        MapParameters map;
        MapPoint start;
        std::uint8_t code;
    };
    for (const Case& c :
         {Case{"golden ratio growth", {kTest, 1, 1, 0}, {2, 2}, kDivergesCode},
          Case{"past the number range", {kControl2, 0, 0, 1e4930L}, {2, 2}, kDivergesCode},
          // The Hénon map's strange attractor in this equation's form.
          Case{"Hénon",
               {kControl2, 0.3L, -1.7677925358506L, -1.4L},
               {-0.6313544770895L, -0.6313544770895L},
               kNoPeriodCode}}) {
        EXPECT_EQ(int{PeriodCodeOf(SearchTrueCycle(c.map, c.start, DefaultSearch()))}, int{c.code})
            << c.name;
    }
}

// Each cell is the point's own search, and the map is the same on one thread and on many;
// cells past those asked for are not computed.
TEST(TruePeriodMap, IsEachCellsSearchOnAnyThreadCount) {
    const ScanGrid grid = Grid(Axis(-1.2L, 0.1L, 7), Axis(3.3L, 0.05L, 12));
    const MapParameters control1{kControl1, 0, 0, 0};
    const TruePeriodMap one =
        ScanTruePeriods(control1, kFromTwoTenths, grid, DefaultSearch(), OnThreads(1));
    for (std::uint64_t k = 0; k < grid.PointCount(); ++k) {
        MapParameters at = control1;
        at.A1 = grid.A1Of(k);
        at.A2 = grid.A2Of(k);
        ASSERT_EQ(one.codes[k], PeriodCodeOf(SearchTrueCycle(at, kFromTwoTenths, DefaultSearch())))
            << "cell " << k;
    }
    std::set<std::uint8_t> seen(one.codes.begin(), one.codes.end());
    EXPECT_GE(seen.size(), 4u);  // the grid crosses the cascade
    for (int threads : {3, 7}) {
        EXPECT_EQ(
            ScanTruePeriods(control1, kFromTwoTenths, grid, DefaultSearch(), OnThreads(threads)),
            one)
            << threads << " threads";
    }
    const TruePeriodMap part =
        ScanTruePeriods(control1, kFromTwoTenths, grid, DefaultSearch(), OnThreads(2), 30);
    ASSERT_EQ(part.codes.size(), one.codes.size());
    EXPECT_TRUE(std::equal(part.codes.begin(), part.codes.begin() + 30, one.codes.begin()));
    EXPECT_TRUE(std::all_of(part.codes.begin() + 30, part.codes.end(),
                            [](std::uint8_t code) { return code == kNotComputedCode; }));
}

TEST(TruePeriodMap, RefusesALongestPeriodOutOfRangeAndStops) {
    const ScanGrid grid = Grid({-1}, {3.2L});
    for (unsigned longest : {0u, kMostTruePeriod + 1}) {
        PeriodSearch search = DefaultSearch();
        search.longest = longest;
        EXPECT_THROW_MSG(ScanTruePeriods({kControl1, 0, 0, 0}, kFromTwoTenths, grid, search, {}),
                         RunRefusedError, "от 1 до 250");
    }
    const std::atomic<bool> stop = true;
    EXPECT_THROW(ScanTruePeriods({kControl1, 0, 0, 0}, kFromTwoTenths,
                                 Grid(Axis(-1, 0.01L, 50), Axis(3.9L, 0.001L, 50)), DefaultSearch(),
                                 StoppedBy(stop, 2)),
                 RunStopped);
}

std::int8_t Code(Verdict verdict) {
    return static_cast<std::int8_t>(verdict);
}

TEST(VerdictTruth, NamesEachKindOfDisagreement) {
    using enum Disagreement;
    struct Case {
        Verdict verdict;
        std::uint8_t period;
        std::optional<Disagreement> expected;
    };
    for (const Case& c :
         {Case{Verdict::Cycle8, 2, OtherPeriod}, Case{Verdict::Cycle2, 2, std::nullopt},
          Case{Verdict::Cycle1, 1, std::nullopt}, Case{Verdict::Converging, 1, std::nullopt},
          Case{Verdict::Converging, 2, OtherPeriod}, Case{Verdict::Cycle3, kNoPeriodCode, NoCycle},
          Case{Verdict::Cycle4, kDivergesCode, NoCycle}, Case{Verdict::Chaotic, 12, ChaosOverCycle},
          Case{Verdict::Chaotic, kNoPeriodCode, std::nullopt},
          Case{Verdict::Diverging, kDivergesCode, std::nullopt},
          Case{Verdict::LateDiverging, 3, std::nullopt},
          Case{Verdict::Cycle6, kNotComputedCode, std::nullopt}}) {
        EXPECT_EQ(DisagreementOf(Code(c.verdict), c.period), c.expected)
            << InfoOf(c.verdict).member << " against " << int{c.period};
    }
    EXPECT_EQ(DisagreementOf(-1, 2), std::nullopt);  // a cell without a verdict
}

// The squared distance of two colours in RGB.
int Apart(TColor a, TColor b) {
    const int r = RedOf(a) - RedOf(b), g = GreenOf(a) - GreenOf(b), b2 = BlueOf(a) - BlueOf(b);
    return (r * r) + (g * g) + (b2 * b2);
}

// Neighbouring periods, and the codes that are no period, differ at a glance: by more than a
// fifth of the RGB cube's edge.
TEST(PeriodPalette, TellsNeighbouringPeriodsApart) {
    constexpr int kGlance = 51 * 51;
    for (unsigned p = 1; p < kMostTruePeriod; ++p) {
        const TColor colour = PeriodColour(static_cast<std::uint8_t>(p));
        EXPECT_GT(Apart(colour, PeriodColour(static_cast<std::uint8_t>(p + 1))), kGlance)
            << p << " and " << p + 1;
        EXPECT_GT(Apart(colour, PeriodColour(kNoPeriodCode)), kGlance) << p;
        EXPECT_GT(Apart(colour, PeriodColour(kDivergesCode)), kGlance) << p;
    }
    EXPECT_GT(Apart(PeriodColour(kNoPeriodCode), PeriodColour(kDivergesCode)), kGlance);
}

}  // namespace
}  // namespace orbitscope
