// The cycle solver on cycles known in closed form: closed from a point near them, reduced to
// their least period when closed at a multiple of it, with their multipliers and stability; and
// a start from which Newton's method cannot close a cycle.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "engine/CycleSolver.h"

namespace orbitscope {
namespace {

double D(Extended value) {
    return static_cast<double>(value);
}

constexpr int kTest = 0, kControl1 = 1;

// Control equation 1 with a1 = -r, a2 = r is the logistic map r x (1 - x).
MapParameters Logistic(Extended r) {
    return {kControl1, -r, r, 0};
}

// The logistic 2-cycle's points at r.
Extended LogisticTwoCycle(Extended r, int sign) {
    return ((r + 1) + (sign * std::sqrt((r + 1) * (r - 3)))) / (2 * r);
}

struct KnownCycle {
    const char* name;
    MapParameters map;
    MapPoint on;      // a point of the cycle, (x(n), x(n-1))
    unsigned period;  // its least period
    Extended larger;  // its multipliers, by modulus: the real parts, and the pair's imaginary one
    Extended smaller;
    Extended imaginary;
    Stability stability;
};

void PrintTo(const KnownCycle& row, std::ostream* out) {
    *out << row.name;
}

template <int k>
std::optional<TrueCycle> Solve(const MapParameters& map, MapPoint z, unsigned p) {
    if (!CloseCycle<k>(map, z, p)) return std::nullopt;
    return CycleThrough<k>(map, z, p);
}

class ClosedFormCycle : public ::testing::TestWithParam<KnownCycle> {};

// Closed at its period and at twice it, from a point near it, it is the same cycle.
TEST_P(ClosedFormCycle, IsClosedWithItsLeastPeriodAndMultipliers) {
    const KnownCycle& c = GetParam();
    const MapPoint near{c.on.current + 1e-4L, c.on.previous - 1e-4L};
    for (const unsigned closedAt : {c.period, 2 * c.period}) {
        SCOPED_TRACE(closedAt);
        const std::optional<TrueCycle> cycle = c.map.equation == kTest
                                                   ? Solve<kTest>(c.map, near, closedAt)
                                                   : Solve<kControl1>(c.map, near, closedAt);
        ASSERT_TRUE(cycle.has_value());
        EXPECT_EQ(cycle->period, c.period);
        ASSERT_EQ(cycle->points.size(), c.period);
        EXPECT_NEAR(D(cycle->points.front()), D(c.on.current), 1e-15);
        EXPECT_NEAR(D(cycle->multipliers[0].re), D(c.larger), 1e-15);
        EXPECT_NEAR(D(cycle->multipliers[1].re), D(c.smaller), 1e-15);
        EXPECT_NEAR(D(std::fabs(cycle->multipliers[0].im)), D(c.imaginary), 1e-15);
        EXPECT_EQ(cycle->stability, c.stability);
    }
}

constexpr Extended kR = 3.2L;
const Extended kFixed = 1 - (1 / 2.8L);

INSTANTIATE_TEST_SUITE_P(
    Known, ClosedFormCycle,
    ::testing::Values(
        // x* = 1 - 1/r with the multiplier 2 - r; the map has the Jacobian [[μ, 0], [1, 0]].
        KnownCycle{"LogisticFixedPoint",
                   Logistic(2.8L),
                   {kFixed, kFixed},
                   1,
                   2 - 2.8L,
                   0,
                   0,
                   Stability::Stable},
        // The 2-cycle's multiplier is 4 + 2r - r².
        KnownCycle{"LogisticTwoCycle",
                   Logistic(kR),
                   {LogisticTwoCycle(kR, 1), LogisticTwoCycle(kR, -1)},
                   2,
                   4 + (2 * kR) - (kR * kR),
                   0,
                   0,
                   Stability::Stable},
        // The linear test equation's fixed point 0 has the roots of μ² = a2 μ + a1.
        KnownCycle{"LinearRealRoots",
                   {kTest, 0.14L, 0.5L, 0},
                   {0, 0},
                   1,
                   0.7L,
                   -0.2L,
                   0,
                   Stability::Stable},
        KnownCycle{"LinearUnstable",
                   {kTest, 0.75L, 0.5L, 0},
                   {0, 0},
                   1,
                   1.1513878188659973L,
                   -0.6513878188659973L,
                   0,
                   Stability::Unstable},
        // A rotation by 60°: both multipliers on the unit circle.
        KnownCycle{"LinearRotation",
                   {kTest, -1, 1, 0},
                   {0, 0},
                   1,
                   0.5L,
                   0.5L,
                   0.86602540378443865L,
                   Stability::Neutral}),
    [](const auto& row) { return std::string(row.param.name); });

// Every (x, x) is a fixed point of x(n+1) = 2 x(n) - x(n-1), and F(z) - z keeps the difference
// of z's coordinates: from a point off that line no step can close a cycle.
TEST(CycleSolver, DoesNotCloseWhereNoStepReachesACycle) {
    const MapParameters line{kTest, -1, 2, 0};
    MapPoint z{0.3L, 0.2L};
    EXPECT_FALSE(CloseCycle<kTest>(line, z, 1).has_value());
    MapPoint on{0.3L, 0.3L};
    EXPECT_TRUE(CloseCycle<kTest>(line, on, 1).has_value());
}

// The logistic 4-cycle at r = 3,5, closed at 8, is reduced to 4 and not to 2 or 1, which divide
// 8 too.
TEST(CycleSolver, ReducesAClosedCycleToItsLeastPeriod) {
    const MapParameters map = Logistic(3.5L);
    MapPoint z{0.5L, 0.5L};
    for (int i = 0; i < 4000; ++i) z = StepMap<kControl1>(map, z);
    ASSERT_TRUE(CloseCycle<kControl1>(map, z, 8).has_value());
    EXPECT_EQ(LeastPeriod<kControl1>(map, z, 8), 4u);
    EXPECT_EQ(LeastPeriod<kControl1>(map, z, 4), 4u);
}

}  // namespace
}  // namespace orbitscope
