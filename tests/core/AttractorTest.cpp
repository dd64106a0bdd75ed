// Attractors told apart: the logistic map's cycles in closed form, an unstable fixed point hit
// exactly, chaos, divergence and control equation 2's coexisting fixed point and 3-cycle; labels
// that do not depend on the order of the starts; the attractors coexisting at one (a1, a2).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>

#include "ThrowsWith.h"
#include "engine/Multistability.h"

namespace orbitscope {
namespace {

double D(long double value) {
    return static_cast<double>(value);
}

constexpr int kTest = 0, kControl1 = 1, kControl2 = 2, kControl3 = 3;

MapParameters Logistic(Extended r) {
    return {kControl1, -r, r, 0};
}

// Control equation 2 at a1 = -0,9, a2 = 4,694638, a11 = 1: a stable fixed point at
// x = 1 - a1 - a2 and a stable 3-cycle.
constexpr MapParameters kBistable{kControl2, -0.9L, 4.694638L, 1};
constexpr Extended kBistableFixedPoint = 1 + 0.9L - 4.694638L;

struct IdentifyCase {
    const char* name;
    MapParameters map;
    MapPoint start;
    bool diverges;
    unsigned period;
    double smallest;  // NAN: not checked
    bool stable;
};

void PrintTo(const IdentifyCase& row, std::ostream* out) {
    *out << row.name;
}

class Identify : public ::testing::TestWithParam<IdentifyCase> {};

TEST_P(Identify, FindsThePeriodTheSmallestXAndTheStability) {
    const IdentifyCase& c = GetParam();
    const std::optional<Attractor> attractor = IdentifyAttractor(c.map, c.start);
    ASSERT_EQ(!attractor.has_value(), c.diverges);
    if (c.diverges) return;
    EXPECT_EQ(attractor->period, c.period);
    EXPECT_EQ(attractor->stable, c.stable);
    if (!std::isnan(c.smallest)) {
        EXPECT_NEAR(D(attractor->smallest), c.smallest, 1e-12);
    }
    EXPECT_LE(attractor->smallest, attractor->largest);
}

const double kTwoCycleLow = (4.2 - std::sqrt(4.2 * 0.2)) / 6.4;  // of r x (1 - x), r = 3,2

INSTANTIATE_TEST_SUITE_P(
    Orbits, Identify,
    ::testing::Values(
        IdentifyCase{"LogisticFixedPoint", Logistic(2.5L), {0.6L, 0.5L}, false, 1, 0.6, true},
        IdentifyCase{
            "LogisticTwoCycle", Logistic(3.2L), {0.6L, 0.5L}, false, 2, kTwoCycleLow, true},
        IdentifyCase{"LogisticThreeCycle", Logistic(3.835L), {0.6L, 0.5L}, false, 3, NAN, true},
        // x = 0 stays at 0, a fixed point with the multiplier r.
        IdentifyCase{"UnstableFixedPointHitExactly", Logistic(3.2L), {0, 0}, false, 1, 0, false},
        IdentifyCase{
            "LinearTwoCycleOnTheEdge", {kTest, 0, -1, 0}, {1.5L, 7}, false, 2, -1.5, false},
        IdentifyCase{"ChaosHasNoPeriod", Logistic(4), {0.2L, 0.2L}, false, 0, NAN, false},
        IdentifyCase{"LogisticPastFourDiverges", Logistic(4.5L), {0.6L, 0.5L}, true, 0, 0, false},
        IdentifyCase{
            "Control2FixedPoint", kBistable, {-2, -3}, false, 1, D(kBistableFixedPoint), true},
        IdentifyCase{"Control2ThreeCycle", kBistable, {-3, -3}, false, 3, NAN, true}));

TEST(Identify, AnOrbitWithoutAPeriodSpansItsAttractor) {
    const std::optional<Attractor> chaos = IdentifyAttractor(Logistic(4), {0.2L, 0.2L});
    ASSERT_TRUE(chaos.has_value());
    EXPECT_LT(D(chaos->smallest), 0.01);
    EXPECT_GT(D(chaos->largest), 0.99);
}

// Chaos and an invariant circle keep their extent over a second stretch; an orbit that grows
// too slowly to pass the bound does not. Without the second stretch nothing is told.
TEST(Identify, TellsSettledSetsFromGrowingOrbits) {
    constexpr AttractorOptions kTwoStretches{1000, 1000, true};
    const std::optional<Attractor> chaos =
        IdentifyAttractor(Logistic(4), {0.2L, 0.2L}, kTwoStretches);
    const std::optional<Attractor> circle =
        IdentifyAttractor({kControl3, 0.5L, 1.28L, 1}, {-0.75L, -0.7L}, kTwoStretches);
    for (const std::optional<Attractor>& set : {chaos, circle}) {
        ASSERT_TRUE(set.has_value());
        EXPECT_EQ(set->period, 0u);
        EXPECT_TRUE(set->settled);
    }
    // The roots of z^2 - 0,55 z + 1,002 have the modulus 1,001.
    const MapParameters slowGrowth{kTest, -1.002L, 0.55L, 0};
    const std::optional<Attractor> growing =
        IdentifyAttractor(slowGrowth, {0.6L, 0.5L}, kTwoStretches);
    ASSERT_TRUE(growing.has_value());
    EXPECT_EQ(growing->period, 0u);
    EXPECT_FALSE(growing->settled);
    const std::optional<Attractor> once = IdentifyAttractor(slowGrowth, {0.6L, 0.5L});
    ASSERT_TRUE(once.has_value());
    EXPECT_EQ(once->smallest, growing->smallest);
    EXPECT_TRUE(once->settled);
}

Attractor Cycle(unsigned period, Extended smallest) {
    return {period, smallest, smallest + 1, true};
}

Attractor Aperiodic(Extended smallest, Extended largest) {
    return {0, smallest, largest, false};
}

TEST(LabelAttractors, OrdersByPeriodAndSmallestXWhateverTheOrderFound) {
    const std::vector<std::optional<Attractor>> found{
        Aperiodic(0.1L, 0.9L),   // the orbits without a period come last
        Cycle(3, 0.2L),          // a second 3-cycle, told apart by its smallest x
        std::nullopt,            // a diverging orbit has no label
        Cycle(3, 0.1L),          //
        Cycle(1, 0.7L),          //
        Cycle(3, 0.1L + 1e-9L),  // the first 3-cycle again, within the tolerance
        Aperiodic(0.3L, 0.6L),   // nested in the first: the same set, approached slowly
    };
    const std::vector<Attractor> expected{Cycle(1, 0.7L), Cycle(3, 0.1L), Cycle(3, 0.2L),
                                          Aperiodic(0.1L, 0.9L)};
    const std::vector<int> expectedLabels{3, 2, -1, 1, 0, 1, 3};
    std::vector<std::size_t> order(found.size());
    std::iota(order.begin(), order.end(), 0);
    do {
        std::vector<std::optional<Attractor>> shuffled;
        for (const std::size_t i : order) shuffled.push_back(found[i]);
        const AttractorLabels labels = LabelAttractors(shuffled);
        ASSERT_EQ(labels.attractors, expected);
        for (std::size_t k = 0; k < order.size(); ++k) {
            ASSERT_EQ(labels.labels[k], expectedLabels[order[k]]);
        }
    } while (std::next_permutation(order.begin(), order.end()));
}

TEST(LabelAttractors, TellsApartSetsThatDoNotNest) {
    const std::vector<std::optional<Attractor>> found{Aperiodic(0, 0.5L), Aperiodic(0.6L, 1),
                                                      Aperiodic(0.3L, 0.8L)};
    EXPECT_EQ(LabelAttractors(found).attractors.size(), 3u);
}

TEST(StartLattice, SpansTheSquareWithBothEnds) {
    const StartLattice lattice{{-3, 2}, 4, 3};
    EXPECT_EQ(lattice.At(0, 0).previous, -1);  // λ0 - R
    EXPECT_EQ(lattice.At(0, 0).current, -6);   // λ1 - R
    EXPECT_EQ(lattice.At(3, 3).previous, 5);
    EXPECT_EQ(lattice.At(3, 3).current, 0);
    EXPECT_EQ(lattice.At(1, 2).previous, 1);
    EXPECT_EQ(lattice.At(1, 2).current, -2);
    const StartLattice centre{{-3, 2}, 1, 3};
    EXPECT_EQ(centre.At(0, 0).current, -3);
    EXPECT_EQ(centre.At(0, 0).previous, 2);
}

TEST(FindCoexisting, Control2HasAFixedPointAndAThreeCycle) {
    const Coexisting found = FindCoexisting(kBistable, {{-3, -3}, 8, 3});
    ASSERT_EQ(found.attractors.size(), 2u);
    EXPECT_EQ(found.attractors[0].period, 1u);
    EXPECT_NEAR(D(found.attractors[0].smallest), -2.794638, 1e-12);
    EXPECT_EQ(found.attractors[1].period, 3u);
    EXPECT_TRUE(found.attractors[0].stable && found.attractors[1].stable);
    EXPECT_GT(found.diverging, 0u);
}

TEST(FindCoexisting, AnUnstableFixedPointHitFromTheLatticeDoesNotCount) {
    // Side 2 about (-3, -3) with radius 3 puts a start on (0, 0), the unstable fixed point 0.
    const Coexisting found = FindCoexisting(kBistable, {{-3, -3}, 2, 3});
    EXPECT_EQ(found.unstable, 1u);
    EXPECT_TRUE(found.attractors.empty());
    EXPECT_EQ(found.diverging, 3u);
}

TEST(FindCoexisting, TheLinearMapsEdgeCyclesAreNotStable) {
    // x(n+1) = -x(n): every start is a 2-cycle of its own, with the multiplier -1.
    const Coexisting found = FindCoexisting({kTest, 0, -1, 0}, {{1, 1}, 3, 0.5L});
    EXPECT_TRUE(found.attractors.empty());
    EXPECT_EQ(found.unstable, 9u);
    EXPECT_EQ(found.diverging, 0u);
}

// Only what the orbits are shown to settle on counts: a closed cycle, or a bounded set whose
// extent stays put. Orbits that grow, or still approach their attractor after the transient,
// count nothing, and a longer transient lets them arrive.
struct CountCase {
    const char* name;
    MapParameters map;
    StartLattice lattice;
    unsigned transient;
    std::vector<unsigned> periods;  // of the attractors counted, in the label order
    unsigned unsettled;
};

void PrintTo(const CountCase& row, std::ostream* out) {
    *out << row.name;
}

class CountSettled : public ::testing::TestWithParam<CountCase> {};

TEST_P(CountSettled, CountsOnlyTheAttractorsReached) {
    const CountCase& c = GetParam();
    const Coexisting found = FindCoexisting(c.map, c.lattice, {c.transient, 1000});
    std::vector<unsigned> periods;
    for (const Attractor& attractor : found.attractors) {
        periods.push_back(attractor.period);
        EXPECT_TRUE(attractor.stable && attractor.settled);
    }
    EXPECT_EQ(periods, c.periods);
    EXPECT_EQ(found.unsettled, c.unsettled);
}

constexpr StartLattice kAboutTheDefaults{{0.6L, 0.5L}, 4, 1};
constexpr MapParameters kSlowSpiral{kControl2, -0.998L, 4.4L, 1};  // |roots| = 0,999 at -2,402

INSTANTIATE_TEST_SUITE_P(
    Orbits, CountSettled,
    ::testing::Values(
        // Root moduli 1,001 and 1 (double): every orbit grows.
        CountCase{"SlowGrowth", {kTest, -1.002L, 0.55L, 0}, kAboutTheDefaults, 1000, {}, 16},
        CountCase{"GrowthAtADoubleRoot", {kTest, -1, 2, 0}, kAboutTheDefaults, 1000, {}, 16},
        // One start is still on its way to the 13-cycle after the transient.
        CountCase{"Control3ThirteenCycle",
                  {kControl3, -1.5625L, 0.6875L, 1},
                  {{0.6L, 0.5L}, 5, 1},
                  1000,
                  {13},
                  1},
        // The logistic map's one attractor, a 60-cycle that some starts approach slowly.
        CountCase{
            "LogisticSixtyCycle", Logistic(3.647346666666667), kAboutTheDefaults, 1000, {60}, 0},
        CountCase{"SpiralStillApproaching", kSlowSpiral, {{-3, -3}, 4, 3}, 1000, {}, 1},
        CountCase{"SpiralArrived", kSlowSpiral, {{-3, -3}, 4, 3}, 20000, {1}, 0}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(FindCoexisting, RefusesAnEmptyLatticeAndANegativeRadius) {
    EXPECT_THROW_MSG(FindCoexisting(kBistable, {{-3, -3}, 0, 3}), RunRefusedError, "решётки");
    EXPECT_THROW_MSG(FindCoexisting(kBistable, {{-3, -3}, 3, -1}), RunRefusedError, "радиус");
}

}  // namespace
}  // namespace orbitscope
