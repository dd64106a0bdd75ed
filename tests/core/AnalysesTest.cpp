// The analyses beside the verdict, against known values: Lyapunov exponents, true periods and
// multipliers of the logistic map, the linear test equation, control equation 2's constant
// determinant and an invariant circle of control equation 3.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>

#include "Recorder.h"
#include "ThrowsWith.h"
#include "engine/Equations.h"
#include "engine/Lyapunov.h"
#include "engine/TrueCycle.h"
#include "engine/Verdict.h"
#include "modes/TruePeriodMap.h"

namespace orbitscope {
namespace {

using testing::Recorder;

double D(long double value) {
    return static_cast<double>(value);
}

constexpr int kTest = 0, kControl1 = 1, kControl2 = 2, kControl3 = 3;

// Control equation 1 with a1 = -r, a2 = r is the logistic map r x (1 - x).
MapParameters Logistic(Extended r) {
    return {kControl1, -r, r, 0};
}

// The window's default start values, x(0) = 0,5 and x(1) = 0,6.
constexpr MapPoint kDefaultStart{0.6L, 0.5L};

TEST(Lyapunov, LogisticMapAtFourHasLnTwo) {
    const LyapunovExponents e = ComputeLyapunov(Logistic(4), {0.2L, 0.2L}, {1000, 100000});
    ASSERT_FALSE(e.diverges);
    ASSERT_FALSE(e.largest.minusInfinity);
    EXPECT_NEAR(D(e.largest.value), std::log(2.0), 0.01);
    // The map ignores x(n-1): the Jacobian is singular at every step.
    EXPECT_TRUE(e.smallest.minusInfinity);
}

struct LinearCase {
    const char* name;
    Extended a1, a2;
};

void PrintTo(const LinearCase& row, std::ostream* out) {
    *out << row.name;
}

// The roots of z^2 - a2 z - a1, larger modulus first.
std::array<std::complex<long double>, 2> RootsOf(const LinearCase& c) {
    const std::complex<long double> root =
        std::sqrt(std::complex<long double>(c.a2 * c.a2 / 4 + c.a1));
    std::array<std::complex<long double>, 2> z{c.a2 / 2 + root, c.a2 / 2 - root};
    if (std::abs(z[1]) > std::abs(z[0])) std::swap(z[0], z[1]);
    return z;
}

class LinearTestEquation : public ::testing::TestWithParam<LinearCase> {};

// The test equation is linear: its exponents are the logarithms of its roots' moduli, and its
// one cycle, the fixed point 0, has the roots as multipliers.
TEST_P(LinearTestEquation, ExponentsAndMultipliersAreItsRoots) {
    const LinearCase& c = GetParam();
    const MapParameters map{kTest, c.a1, c.a2, 0};
    const auto roots = RootsOf(c);
    const LyapunovExponents e = ComputeLyapunov(map, kDefaultStart);
    ASSERT_FALSE(e.diverges);
    EXPECT_NEAR(D(e.largest.value), D(std::log(std::abs(roots[0]))), 1e-3);
    EXPECT_NEAR(D(e.smallest.value), D(std::log(std::abs(roots[1]))), 1e-3);

    const std::optional<TrueCycle> cycle = FindTrueCycle(map, kDefaultStart);
    ASSERT_TRUE(cycle.has_value());
    EXPECT_EQ(cycle->period, 1u);
    ASSERT_EQ(cycle->points.size(), 1u);
    EXPECT_LT(std::fabs(D(cycle->points[0])), 1e-15);
    for (int i = 0; i < 2; ++i) {
        EXPECT_NEAR(D(cycle->multipliers[i].re), D(roots[i].real()), 1e-15) << i;
        EXPECT_NEAR(D(std::fabs(cycle->multipliers[i].im)), D(std::fabs(roots[i].imag())), 1e-15)
            << i;
    }
    EXPECT_TRUE(cycle->Stable());
}

INSTANTIATE_TEST_SUITE_P(Roots, LinearTestEquation,
                         ::testing::Values(LinearCase{"RealRoots", 0.14L, 0.5L},
                                           LinearCase{"ComplexRoots", -0.5L, 0.5L},
                                           LinearCase{"NegativeRoots", -0.21L, -1.0L}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(Lyapunov, ControlEquation2KeepsTheSumAtLnOfA1) {
    // Its Jacobian's determinant is -a1 at every point: a converging orbit and two chaotic ones.
    for (const auto& [a1, a2] : {std::pair{-0.3L, 0.5L}, {0.1L, -1.9L}, {-0.1L, -1.8L}}) {
        const MapParameters map{kControl2, a1, a2, 1};
        const LyapunovExponents e = ComputeLyapunov(map, kDefaultStart);
        ASSERT_FALSE(e.diverges) << D(a1) << " " << D(a2);
        EXPECT_NEAR(D(e.largest.value + e.smallest.value), D(std::log(std::fabs(a1))), 1e-12)
            << D(a1) << " " << D(a2);
    }
}

// With a2 = 0 the Jacobian of control equation 3 is [[0, 2 x(n-1) - 1], [1, 0]]: it turns the
// first tangent direction onto the second, and at x(n-1) = 0,5 it sends that one to zero. The
// product of the two Jacobians is [[0, 0], [0, -0,4]], not zero: λ1 is ln(0,4) / 2.
TEST(Lyapunov, AJacobianThatKillsTheTrackedDirectionKeepsTheOther) {
    const MapParameters map{kControl3, -1, 0, 1};
    const LyapunovExponents e = ComputeLyapunov(map, {0.5L, 0.3L}, {0, 2});
    ASSERT_FALSE(e.diverges);
    ASSERT_FALSE(e.largest.minusInfinity);
    EXPECT_NEAR(D(e.largest.value), D(std::log(0.4L) / 2), 1e-15);
    EXPECT_TRUE(e.smallest.minusInfinity);

    // At the logistic map's superstable fixed point 0,5 the product does vanish.
    const LyapunovExponents superstable = ComputeLyapunov(Logistic(2), {0.5L, 0.5L}, {0, 10});
    EXPECT_TRUE(superstable.largest.minusInfinity);
    EXPECT_TRUE(superstable.smallest.minusInfinity);
}

// The exponents by their definition: the tracked direction normalised at every step, the
// logarithms of its growth and of |det J| summed step by step.
struct DefinedExponents {
    long double largest = 0, smallest = 0;
};
DefinedExponents ByDefinition(const MapParameters& map, MapPoint z,
                              const LyapunovOptions& options) {
    const auto step = [&](MapPoint at) {
        return MapPoint{
            kEquations[map.equation].next(map.A1, map.A2, map.coefficient, at.previous, at.current),
            at.current};
    };
    for (unsigned n = 0; n < options.transient; ++n) z = step(z);
    long double q0 = 1, q1 = 0, growth = 0, area = 0;
    for (unsigned n = 0; n < options.length; ++n) {
        const Slopes s =
            kEquations[map.equation].slopes(map.A1, map.A2, map.coefficient, z.previous, z.current);
        const long double w0 = s.dCurrent * q0 + s.dPrevious * q1, w1 = q0;
        const long double r11 = std::hypot(w0, w1);
        growth += std::log(r11);
        area += std::log(std::fabs(s.dPrevious));
        q0 = w0 / r11;
        q1 = w1 / r11;
        z = step(z);
    }
    return {growth / options.length, (area - growth) / options.length};
}

struct DefinedCase {
    const char* name;
    MapParameters map;
    MapPoint start;
    LyapunovOptions options;
};

void PrintTo(const DefinedCase& row, std::ostream* out) {
    *out << row.name;
}

class LyapunovByDefinition : public ::testing::TestWithParam<DefinedCase> {};

// The tracked direction is carried unnormalised and rescaled by powers of two: over orbits
// whose growth would leave the number range many times over (chaos, a strongly attracting
// cycle, a linear map), the exponents are those of the definition.
TEST_P(LyapunovByDefinition, AgreesWithTheDirectionNormalisedEveryStep) {
    const DefinedCase& c = GetParam();
    const LyapunovExponents e = ComputeLyapunov(c.map, c.start, c.options);
    ASSERT_FALSE(e.diverges);
    ASSERT_FALSE(e.largest.minusInfinity || e.smallest.minusInfinity);
    const DefinedExponents defined = ByDefinition(c.map, c.start, c.options);
    EXPECT_NEAR(D(e.largest.value), D(defined.largest), 1e-14);
    EXPECT_NEAR(D(e.smallest.value), D(defined.smallest), 1e-14);
}

INSTANTIATE_TEST_SUITE_P(
    Orbits, LyapunovByDefinition,
    ::testing::Values(
        // At the saddle 0 of the linear map the direction grows by the root 1,53 a step:
        // e^(0,42 * 200000), far past 2^16384.
        DefinedCase{"SaddleOfTheLinearMap", {kTest, 0.5L, 1.2L, 0}, {0, 0}, {0, 200000}},
        // A double root 0,1: the direction shrinks past the smallest number within 5000 steps.
        DefinedCase{"ShrinkingLinear", {kTest, -0.01L, 0.2L, 0}, {0.6L, 0.5L}, {0, 200000}},
        // Control equation 2 as the Hénon map (1,4; 0,3) about its fixed point: chaos with
        // determinant 0,3.
        DefinedCase{
            "ChaosWithArea", {kControl2, 0.3L, -1.76779L, -1.4L}, {-0.63L, -0.63L}, {1000, 100000}},
        // Control equation 3 on its invariant circle: neither grows nor shrinks for long.
        DefinedCase{
            "InvariantCircle", {kControl3, 0.5L, 1.35L, 1}, {-0.77L, -0.77L}, {1000, 100000}}),
    [](const auto& row) { return std::string(row.param.name); });

// Past the loss of stability of its fixed point, control equation 3 turns on an invariant
// circle: neither a cycle nor chaos, which the verdict calls chaotic.
TEST(Analyses, AnInvariantCircleHasNoPeriodAndNoStretching) {
    const MapParameters map{kControl3, 0.5L, 1.28L, 1};
    const MapPoint nearTheFixedPoint{-0.75L, -0.7L};
    const LyapunovExponents e = ComputeLyapunov(map, nearTheFixedPoint);
    ASSERT_FALSE(e.diverges);
    EXPECT_LT(std::fabs(D(e.largest.value)), 0.01);
    EXPECT_FALSE(FindTrueCycle(map, nearTheFixedPoint).has_value());
}

struct PeriodCase {
    const char* name;
    Extended r;
    unsigned period;
};

void PrintTo(const PeriodCase& row, std::ostream* out) {
    *out << row.name;
}

class LogisticPeriod : public ::testing::TestWithParam<PeriodCase> {};

TEST_P(LogisticPeriod, IsFoundAndTheCycleIsStable) {
    const PeriodCase& c = GetParam();
    const std::optional<TrueCycle> cycle = FindTrueCycle(Logistic(c.r), kDefaultStart);
    ASSERT_TRUE(cycle.has_value());
    EXPECT_EQ(cycle->period, c.period);
    ASSERT_EQ(cycle->points.size(), c.period);
    // Each point maps to the next, to Extended's precision.
    for (unsigned i = 0; i < c.period; ++i) {
        const Extended x = cycle->points[i];
        const Extended next = cycle->points[(i + 1) % c.period];
        EXPECT_NEAR(D(c.r * x * (1 - x)), D(next), 1e-15);
    }
    EXPECT_TRUE(cycle->Stable());
    EXPECT_EQ(cycle->multipliers[1].Modulus(), 0);  // the direction of x(n-1) is forgotten
}

INSTANTIATE_TEST_SUITE_P(Windows, LogisticPeriod,
                         ::testing::Values(PeriodCase{"TwoCycle", 3.2L, 2},
                                           PeriodCase{"TwoCycleTheVerdictCallsEight", 3.4L, 2},
                                           PeriodCase{"FourCycle", 3.5L, 4},
                                           PeriodCase{"ThreeCycleWindow", 3.835L, 3}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(TrueCycle, TheLogisticTwoCycleHasItsKnownMultiplier) {
    const Extended r = 3.2L;
    const std::optional<TrueCycle> cycle = FindTrueCycle(Logistic(r), kDefaultStart);
    ASSERT_TRUE(cycle.has_value());
    EXPECT_NEAR(D(cycle->multipliers[0].re), D(4 + 2 * r - r * r), 1e-15);
    EXPECT_EQ(cycle->multipliers[0].im, 0);
}

// Cycles whose orbit repeats first with a multiple of their period, or whose halves pass close.
// Just after a doubling the two halves of the long cycle come within 10^-6 of each other at some
// points: the cycle is the long one, stable, and not the half, whose points do not close. A
// cycle refined at twice its period is still found at its own, though its points come back only
// to the rounding of its steps. The periods and multipliers were checked at 40 digits from the
// same parameters.
struct LongCycleCase {
    const char* name;
    MapParameters map;
    MapPoint start;
    unsigned transient;
    unsigned period;
    double multiplier;
};

void PrintTo(const LongCycleCase& row, std::ostream* out) {
    *out << row.name;
}

class LongCycle : public ::testing::TestWithParam<LongCycleCase> {};

TEST_P(LongCycle, HasItsOwnPeriodAndMultiplier) {
    const LongCycleCase& c = GetParam();
    const std::optional<TrueCycle> cycle = FindTrueCycle(c.map, c.start, c.transient);
    ASSERT_TRUE(cycle.has_value());
    EXPECT_EQ(cycle->period, c.period);
    EXPECT_TRUE(cycle->Stable());
    // The points of a long cycle are known to some 10^-11: its steps stretch the rounding.
    EXPECT_NEAR(D(cycle->multipliers[0].re), c.multiplier, 1e-9);
    EXPECT_EQ(cycle->multipliers[0].im, 0);
    // Each point follows from the two before it; a half of a longer cycle would not close.
    ASSERT_EQ(cycle->points.size(), c.period);
    const std::vector<Extended>& x = cycle->points;
    const NextIterate next = kEquations[c.map.equation].next;
    for (unsigned i = 0; i < c.period; ++i) {
        const Extended image =
            next(c.map.A1, c.map.A2, c.map.coefficient, x[(i + c.period - 1) % c.period], x[i]);
        EXPECT_NEAR(D(image), D(x[(i + 1) % c.period]), 1e-9) << "point " << i;
    }
}

// The parameters as the boxes give them, rounded to double; the start values as they read.
INSTANTIATE_TEST_SUITE_P(
    AfterADoubling, LongCycle,
    ::testing::Values(
        LongCycleCase{
            "SixtyNotThirty", Logistic(3.937685333333333), {0.2L, 0.2L}, 1000, 60, 0.766520044777},
        LongCycleCase{"FiftyTwoNotTwentySix",
                      Logistic(3.684084084084084),
                      {0.2L, 0.2L},
                      1000,
                      52,
                      0.57868458467},
        LongCycleCase{"FiftySixNotTwentyEight",
                      {kControl1, -1, 3.62198, 0},
                      {0.2L, 0.2L},
                      3000,
                      56,
                      -0.438974484128},
        LongCycleCase{"SixtyFourNotThirtyTwo",
                      {kControl1, -1, 3.65329, 0},
                      {0.2L, 0.2L},
                      3000,
                      64,
                      0.653472895214},
        // The orbit's end repeats with 42 first; its refined points come back after 21 steps
        // only to a few times the precision Newton's method closes to.
        LongCycleCase{"Control2TwentyOneFoundAtFortyTwo",
                      {kControl2, 0.26, -1.62, 1},
                      kDefaultStart,
                      1000,
                      21,
                      -0.868340585677}),
    [](const auto& row) { return std::string(row.param.name); });

// At r = 3,4 from the default start the verdict is an 8-cycle: a 2-cycle approached with a
// negative multiplier closes x(n+1) - x(n-7) first. The true period says what it is.
TEST(TrueCycle, DisagreesWithTheVerdictWhereTheVerdictMisleads) {
    Recorder run;
    run.inputs.equation = kControl1;
    run.StartOrbit("-3,4", "3,4");
    ASSERT_EQ(run.series.Points().size(), 1u);
    EXPECT_EQ(run.series.Points()[0].verdict, static_cast<int>(Verdict::Cycle8));
    const std::optional<TrueCycle> cycle = FindTrueCycle(Logistic(3.4L), kDefaultStart);
    ASSERT_TRUE(cycle.has_value());
    EXPECT_EQ(cycle->period, 2u);
    EXPECT_NEAR(D(cycle->multipliers[0].re), D(4 + 2 * 3.4L - 3.4L * 3.4L), 1e-15);
}

// A chaotic orbit's end repeated within 10^-6 near an unstable cycle and Newton's method closed
// that cycle: it was taken for the orbit's period. Control equation 1 at (1,0007; -1,85) is
// chaotic (λ1 = 0,0062 over 2·10^6 steps, no stable cycle up to period 128) and passes an
// unstable 60-cycle; control equation 3 at (0,53; 1,24) started on its unstable fixed point, a
// focus whose multipliers have the squared modulus 1,01, leaves it later.
struct PassedCycleCase {
    const char* name;
    MapParameters map;
    MapPoint start;
    unsigned period;
};

void PrintTo(const PassedCycleCase& row, std::ostream* out) {
    *out << row.name;
}

class UnstableCycle : public ::testing::TestWithParam<PassedCycleCase> {};

TEST_P(UnstableCycle, WasTakenForTheOrbitsPeriod) {
    const PassedCycleCase& c = GetParam();
    const PeriodFound found = SearchTrueCycle(c.map, c.start, {1000, 64, kDefaultPeriodBudget});
    EXPECT_FALSE(found.diverges);
    EXPECT_FALSE(found.cycle.has_value());
    EXPECT_EQ(PeriodCodeOf(found), kNoPeriodCode);
    ASSERT_TRUE(found.unstable.has_value());
    EXPECT_EQ(found.unstable->period, c.period);
    EXPECT_EQ(found.unstable->stability, Stability::Unstable);
    EXPECT_GT(found.unstable->multipliers[0].Modulus(), 1.001L);
    EXPECT_FALSE(FindTrueCycle(c.map, c.start).has_value());
}

INSTANTIATE_TEST_SUITE_P(
    Passed, UnstableCycle,
    ::testing::Values(
        PassedCycleCase{"ChaosPastASixtyCycle", {kControl1, 1.0007, -1.85, 0}, kDefaultStart, 60},
        PassedCycleCase{
            "StartedOnAnUnstableFocus", {kControl3, 0.53, 1.24, 1}, {-0.77L, -0.77L}, 1}),
    [](const auto& row) { return std::string(row.param.name); });

// Every orbit of the test equation at a1 = -1 and a2 = 2 cos(2π/q) is a q-cycle with both
// multipliers 1: on the unit circle, so the cycle is neither stable nor unstable.
TEST(TrueCycle, ARotationsCycleWasNotCalledNeutral) {
    for (const auto& [a2, period] : {std::pair{0.0L, 4u}, {1.0L, 6u}, {-1.0L, 3u}}) {
        const std::optional<TrueCycle> cycle = FindTrueCycle({kTest, -1, a2, 0}, kDefaultStart);
        ASSERT_TRUE(cycle.has_value()) << D(a2);
        EXPECT_EQ(cycle->period, period) << D(a2);
        EXPECT_EQ(cycle->stability, Stability::Neutral) << D(a2);
        for (const Multiplier& mu : cycle->multipliers) {
            EXPECT_NEAR(D(mu.Modulus()), 1, 1e-15) << D(a2);
        }
    }
}

// Refined at twice its period, where F^24 - I has the eigenvalue -0,105, the logistic 12-cycle
// at r = 3,849 kept a point some 10^-17 off and a multiplier 10^-14 off, varying with the
// transient that brought the orbit there. The multiplier at 50 digits, for r the double 3,849:
// -0,946057622877049578687.
TEST(TrueCycle, TheMultiplierDependedOnTheTransient) {
    for (const unsigned transient : {1000u, 2000u, 5000u}) {
        const PeriodFound found =
            SearchTrueCycle({kControl1, -1, 3.849, 0}, {0.2L, 0.2L}, {transient, 64, 20000});
        ASSERT_TRUE(found.cycle.has_value()) << transient;
        EXPECT_EQ(found.cycle->period, 12u);
        EXPECT_LT(std::fabs(found.cycle->multipliers[0].re + 0.946057622877049578687L), 1e-16L)
            << transient;
    }
}

TEST(Analyses, DivergingOrbitsHaveNoExponentsAndNoCycle) {
    struct Case {
        const char* name;
        MapParameters map;
    };
    for (const Case& c : {Case{"golden ratio growth", {kTest, 1, 1, 0}},
                          Case{"squares past the bound", {kControl1, 1, 0, 0}},
                          Case{"past the number range", {kControl2, 0, 0, 1e4930L}}}) {
        EXPECT_TRUE(ComputeLyapunov(c.map, {2, 2}).diverges) << c.name;
        EXPECT_FALSE(FindTrueCycle(c.map, {2, 2}).has_value()) << c.name;
    }
}

TEST(Analyses, RefuseWhatCannotBeComputed) {
    EXPECT_THROW_MSG(ComputeLyapunov(Logistic(4), {0.2L, 0.2L}, {10, 0}), RunRefusedError,
                     "больше нуля");
    EXPECT_THROW(ComputeLyapunov({kEquationCount, 0, 0, 0}, {}), std::out_of_range);
    EXPECT_THROW(FindTrueCycle({-1, 0, 0, 0}, {}), std::out_of_range);
}

TEST(Analyses, TakeTheirParametersFromTheBoxesOfTheEquation) {
    FormInputs form = DefaultFormInputs();
    form.equation = kControl3;
    form.Text(kA22Box) = "0,25";
    form.Text(kA11Box) = "не число";  // not read by this equation
    OrbitInputs inputs(form);
    const MapParameters map = ParametersOf(inputs, 0.5L, 1.28L);
    EXPECT_EQ(map.equation, kControl3);
    EXPECT_EQ(map.coefficient, 0.25L);
    const MapPoint start = StartOf(inputs);
    EXPECT_EQ(start.current, 0.6L);
    EXPECT_EQ(start.previous, 0.5L);
}

}  // namespace
}  // namespace orbitscope
