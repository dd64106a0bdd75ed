// Regimes against closed forms and known orbits: rotations of the linear test equation, an
// invariant circle born where control equation 3's fixed point loses stability, chaos of the
// logistic and Hénon maps, cycles and divergence; the regime map on any thread count.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "MemoryLimit.h"
#include "RunOn.h"
#include "ThrowsWith.h"
#include "modes/RegimeMap.h"

namespace orbitscope {
namespace {

using testing::OnThreads;

constexpr int kTest = 0, kControl1 = 1, kControl2 = 2, kControl3 = 3;
constexpr Extended kTurn = 2 * std::numbers::pi_v<Extended>;

struct RegimeCase {
    const char* name;
    MapParameters map;
    MapPoint start;
    Regime regime;
    Extended rotation;  // a quasi-periodic orbit's, or a cycle's period
};

void PrintTo(const RegimeCase& row, std::ostream* out) {
    *out << row.name;
}

class KnownRegime : public ::testing::TestWithParam<RegimeCase> {};

TEST_P(KnownRegime, IsFoundWithItsRotationOrPeriod) {
    const RegimeCase& c = GetParam();
    const OrbitRegime found = FindRegime(c.map, c.start, {});
    ASSERT_EQ(EntryOf(found.regime).batchName, EntryOf(c.regime).batchName);
    if (c.regime == Regime::Quasiperiodic) {
        ASSERT_TRUE(found.rotation.has_value());
        EXPECT_NEAR(static_cast<double>(*found.rotation), static_cast<double>(c.rotation), 1e-9);
        EXPECT_GE(found.digits, kQuasiperiodicDigits);
    } else {
        EXPECT_FALSE(found.rotation.has_value());
    }
    if (c.regime == Regime::Cycle) {
        EXPECT_EQ(found.period, static_cast<unsigned>(c.rotation));
    }
    if (c.regime == Regime::Chaotic) {
        ASSERT_TRUE(found.largest.has_value());
        EXPECT_GT(*found.largest, 0.1L);
    }
}

// The test equation at a1 = -1 turns the plane by the angle θ with 2 cos θ = a2: its orbits are
// ellipses about 0, with the rotation θ / 2π, folded into [0; 0,5].
MapParameters Rotation(Extended turns) {
    return {kTest, -1, 2 * std::cos(kTurn * turns), 0};
}

INSTANTIATE_TEST_SUITE_P(
    Orbits, KnownRegime,
    ::testing::Values(
        RegimeCase{"TestEquationAtOnePointFive",
                   {kTest, -1, 1.5L, 0},
                   {0.6L, 0.5L},
                   Regime::Quasiperiodic,
                   std::acos(0.75L) / kTurn},
        RegimeCase{"TestEquationAtOnePointTwo",
                   {kTest, -1, 1.2L, 0},
                   {0.6L, 0.5L},
                   Regime::Quasiperiodic,
                   std::acos(0.6L) / kTurn},
        RegimeCase{"GoldenRotation",
                   Rotation((3 - std::sqrt(5.0L)) / 2),
                   {0.6L, 0.5L},
                   Regime::Quasiperiodic,
                   (3 - std::sqrt(5.0L)) / 2},
        RegimeCase{
            "NearlyHalfATurn", Rotation(0.4321L), {0.6L, 0.5L}, Regime::Quasiperiodic, 0.4321L},
        RegimeCase{"LogisticAtFour", {kControl1, -4, 4, 0}, {0.2L, 0.2L}, Regime::Chaotic, 0},
        RegimeCase{"Henon",
                   {kControl2, 0.3L, -1.7677925358506L, -1.4L},
                   {-0.6313544770895L, -0.6313544770895L},
                   Regime::Chaotic,
                   0},
        RegimeCase{
            "LogisticThreeCycle", {kControl1, -3.835L, 3.835L, 0}, {0.2L, 0.2L}, Regime::Cycle, 3},
        RegimeCase{"SlowTwelveCycle", {kControl1, -1, 3.849L, 0}, {0.2L, 0.2L}, Regime::Cycle, 12},
        RegimeCase{
            "LogisticPastFour", {kControl1, -4.5L, 4.5L, 0}, {0.2L, 0.2L}, Regime::Diverging, 0},
        RegimeCase{"PastTheNumberRange", {kControl2, 0, 0, 1e4930L}, {2, 2}, Regime::Diverging, 0}),
    [](const auto& row) { return std::string(row.param.name); });

// Control equation 3's fixed point x* = (1 - a1 - a2) / a22 has the Jacobian [[a2, 2 a22 x* +
// a1], [1, 0]], whose determinant a1 + 2 a2 - 2 is the squared modulus of its complex
// multipliers: at a1 = 0,5 they cross the unit circle at a2 = 1,25, with the angle θ,
// cos θ = a2 / 2. Below it the fixed point is stable; above it an invariant circle is born,
// turning at first by about θ a step and slower as it grows.
TEST(Regime, AnInvariantCircleIsBornAtTheNeimarkSackerPoint) {
    const auto near = [](Extended a2) {
        const Extended x = (1 - 0.5L - a2) + 0.01L;
        return FindRegime({kControl3, 0.5L, a2, 1}, {x, x}, {});
    };
    const OrbitRegime before = near(1.24L);
    EXPECT_EQ(before.regime, Regime::Cycle);
    EXPECT_EQ(before.period, 1u);
    Extended previous = 0.5L;
    for (const Extended a2 : {1.255L, 1.26L, 1.27L, 1.28L}) {
        const OrbitRegime after = near(a2);
        ASSERT_EQ(after.regime, Regime::Quasiperiodic) << static_cast<double>(a2);
        const Extended born = std::acos(a2 / 2) / kTurn;
        EXPECT_LT(*after.rotation, born) << static_cast<double>(a2);
        EXPECT_GT(*after.rotation, born - 0.003L) << static_cast<double>(a2);
        EXPECT_LT(*after.rotation, previous) << static_cast<double>(a2);
        previous = *after.rotation;
    }
}

// Orbits whose rotation averages agreed to 9 digits or more though they lie on no invariant
// circle. The test equation at a1 = -0,9999 has both roots of modulus √0,9999 and spirals into 0;
// control equation 3 at (0,5; 1,2499) spirals into its fixed point x* = -0,7499, a focus of
// modulus 0,99995, from 10^-5 away; control equation 1, a map of one variable, has no invariant
// circle: at (1,0938; -1,85) it hops between three bands of weak chaos (λ1 = 0,00626 over
// 2·10^6 steps) and its turn locks to 1/3. None settles within the steps followed. The
// parameters as the boxes give them, rounded to double; the start values as they read.
struct FalseCircleCase {
    const char* name;
    MapParameters map;
    MapPoint start;
};

void PrintTo(const FalseCircleCase& row, std::ostream* out) {
    *out << row.name;
}

class FalseCircle : public ::testing::TestWithParam<FalseCircleCase> {};

TEST_P(FalseCircle, WasCalledQuasiperiodic) {
    const FalseCircleCase& c = GetParam();
    const OrbitRegime found = FindRegime(c.map, c.start, {});
    EXPECT_EQ(EntryOf(found.regime).batchName, EntryOf(Regime::Unresolved).batchName);
    EXPECT_FALSE(found.rotation.has_value());
}

INSTANTIATE_TEST_SUITE_P(
    Orbits, FalseCircle,
    ::testing::Values(
        FalseCircleCase{"SpiralIntoZero", {kTest, -0.9999, 1.5, 0}, {0.6L, 0.5L}},
        FalseCircleCase{"SpiralIntoAFocus", {kControl3, 0.5L, 1.2499L, 1}, {-0.74989L, -0.74989L}},
        FalseCircleCase{"ThreeBandsOfWeakChaos", {kControl1, 1.0938, -1.85, 0}, {0.6L, 0.5L}}),
    [](const auto& row) { return std::string(row.param.name); });

// Near the resonance 2/5 (a2 = 2 cos(4π/5) = -1,618) the two stretches erred alike and agreed
// to more digits than held: at a2 = -1,6173, 9 digits claimed and an error of 3·10^-8. On the
// test equation's a1 = -1 column the rotation is arccos(a2 / 2) / 2π: the digits said must hold.
TEST(Regime, DigitsOverstatedNearAResonance) {
    unsigned circles = 0;
    for (int k = 0; k < 300; ++k) {
        const double a2 = -1.63 + (1e-4 * k);
        const OrbitRegime found = FindRegime({kTest, -1, a2, 0}, {0.6L, 0.5L}, {});
        if (found.regime != Regime::Quasiperiodic) continue;
        ++circles;
        ASSERT_GE(found.digits, kQuasiperiodicDigits) << a2;
        const Extended exact = std::acos(Extended{a2} / 2) / kTurn;
        EXPECT_LE(std::fabs(*found.rotation - exact), std::pow(10.0L, -std::floor(found.digits)))
            << a2 << " with " << static_cast<double>(found.digits) << " digits";
    }
    // Those near the resonance, which the length does not resolve, are unresolved.
    EXPECT_GT(circles, 200u);
    EXPECT_EQ(FindRegime({kTest, -1, -1.6173, 0}, {0.6L, 0.5L}, {}).regime, Regime::Unresolved);
}

struct LongStretchCase {
    const char* name;
    unsigned length;
};

void PrintTo(const LongStretchCase& row, std::ostream* out) {
    *out << row.name;
}

class RegimeLengthTakesNoMemory : public ::testing::TestWithParam<LongStretchCase> {};

// The stretches' weights once took a table of length / 2 Extended values: 16 MB here, past the
// child's limit. The circle is found with its rotation however long the stretches.
TEST_P(RegimeLengthTakesNoMemory, TheCircleIsFoundWithinAFewMegabytes) {
    RegimeOptions options;
    options.transient = 0;
    options.length = GetParam().length;
    options.budget = 0;
    const int status = testing::StatusWithin(std::uint64_t{8} << 20, [&] {
        const OrbitRegime found = FindRegime({kTest, -1, 1.5L, 0}, {0.6L, 0.5L}, options);
        const bool right = found.regime == Regime::Quasiperiodic &&
                           std::fabs(*found.rotation - (std::acos(0.75L) / kTurn)) < 1e-12L;
        return right ? 0 : 1;
    });
    EXPECT_EQ(status, 0);
}

INSTANTIATE_TEST_SUITE_P(Lengths, RegimeLengthTakesNoMemory,
                         ::testing::Values(LongStretchCase{"TheLongestTabled", 1U << 17},
                                           LongStretchCase{"PastTheTable", (1U << 17) + 2},
                                           LongStretchCase{"TwoMillionSteps", 2'000'000}));

// Stretches of one step each (lengths 2 and 3) once divided their weights' sum, zero, by zero.
TEST(Regime, RefusesTooShortAStretch) {
    RegimeOptions options;
    options.budget = 0;
    for (const unsigned length : {1U, 2U, 3U}) {
        options.length = length;
        EXPECT_THROW_MSG(FindRegime({kTest, -1, 1.5L, 0}, {0.6L, 0.5L}, options), RunRefusedError,
                         "не меньше 4");
    }
    options.length = kLeastRegimeLength;
    EXPECT_NO_THROW(FindRegime({kTest, -1, 1.5L, 0}, {0.6L, 0.5L}, options));
}

// The map is each cell's own regime, on one thread as on many, quasi-periodic cells with their
// rotations: the test equation's a1 = -1 column turns, the others converge or diverge.
TEST(RegimeMap, IsEachCellsRegimeOnAnyThreadCount) {
    ScanGrid grid;
    grid.columns.values = {-1.05L, -1, -0.95L};
    for (int k = 0; k < 8; ++k) grid.rows.values.push_back(-1.75L + (0.5L * k));
    const MapParameters test{kTest, 0, 0, 0};
    const RegimeMap one = ScanRegimes(test, {0.6L, 0.5L}, grid, {}, OnThreads(1));
    for (std::uint64_t k = 0; k < grid.PointCount(); ++k) {
        MapParameters at = test;
        at.A1 = grid.A1Of(k);
        at.A2 = grid.A2Of(k);
        const OrbitRegime regime = FindRegime(at, {0.6L, 0.5L}, {});
        ASSERT_EQ(one.codes[k], static_cast<std::uint8_t>(regime.regime)) << "cell " << k;
        const float rotation = regime.rotation ? static_cast<float>(*regime.rotation) : -1;
        EXPECT_EQ(one.rotations[k], rotation) << "cell " << k;
        const Regime expected = k % 3 == 0   ? Regime::Diverging
                                : k % 3 == 1 ? Regime::Quasiperiodic
                                             : Regime::Cycle;
        EXPECT_EQ(regime.regime, expected) << "cell " << k;
    }
    EXPECT_EQ(ScanRegimes(test, {0.6L, 0.5L}, grid, {}, OnThreads(5)), one);
    const RegimeMap part = ScanRegimes(test, {0.6L, 0.5L}, grid, {}, OnThreads(2), 7);
    EXPECT_EQ(part.codes[6], one.codes[6]);
    EXPECT_EQ(part.codes[7], kNotComputedCode);
    EXPECT_EQ(part.rotations[7], -1);
}

}  // namespace
}  // namespace orbitscope
