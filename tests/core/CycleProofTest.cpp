// The interval proof of a cycle: outward rounding against a 256-bit evaluation, enclosures that
// hold the cycle closed far beyond Extended, the stability of cycles known in closed form, and
// the boxes and cycles it must refuse: off the cycle, at a flip, closing sooner, not isolated.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "HighPrecision.h"
#include "ThrowsWith.h"
#include "engine/CycleProof.h"
#include "engine/CycleProofText.h"
#include "engine/IntervalEquations.h"
#include "engine/TrueCycle.h"

namespace orbitscope {
namespace {

using testing::ClosePrecisely;
using testing::Precise;

constexpr int kTest = 0, kControl1 = 1, kControl2 = 2, kControl3 = 3;

// Control equation 1 with a1 = -r, a2 = r is the logistic map r x (1 - x).
MapParameters Logistic(Extended r) {
    return {kControl1, -r, r, 0};
}

Extended LogisticTwoCycle(Extended r, int sign) {
    return ((r + 1) + (sign * std::sqrt((r + 1) * (r - 3)))) / (2 * r);
}

// The cycle the true-period search finds from `start`.
std::vector<Extended> SearchedCycle(const MapParameters& map, MapPoint start) {
    const PeriodFound found = SearchTrueCycle(map, start, {1000, 64, kDefaultPeriodBudget});
    return found.cycle ? found.cycle->points : std::vector<Extended>{};
}

// The three operations and control equation 2 at (0,3; -1,7), a11 = 1, from (a, b), into
// memory: a call that writes memory is not moved across the change of rounding mode, as
// arithmetic alone may be.
[[gnu::noinline]] void RoundedOperations(const Extended& a, const Extended& b,
                                         std::array<Interval, 4>& out) {
    out = {Interval(a) + Interval(b), Interval(a) - Interval(b), Interval(a) * Interval(b),
           kIntervalEquations[kControl2].next(Interval(0.3L), Interval(-1.7L), Interval(1),
                                              Interval(b), Interval(a))};
}

// Each bound of a sum, difference and product of two Extended values is the exact value rounded
// down or up, and a formula's enclosure holds its exact value: the x87 unit rounds to 64 bits in
// the direction the interval asks for, and the mode is back to nearest afterwards.
TEST(OutwardRounding, BoundsAreTheExactValueRoundedEachWay) {
    // Exact sums and products of these fit in 256 bits; the last two underflow Extended.
    const std::vector<std::pair<Extended, Extended>> operands{{1.0L / 3, 2.0L / 7},
                                                              {-1.0L / 3, 0.1L},
                                                              {3.0L, -1e-30L},
                                                              {1e20L, 3e-20L},
                                                              {-0x1.fffffffffffffffep0L, 0x1p-63L},
                                                              {1234.5678L, -8765.4321L},
                                                              {1e-4000L, 3e-4000L}};
    for (const auto& [a, b] : operands) {
        SCOPED_TRACE(::testing::PrintToString(a) + ", " + ::testing::PrintToString(b));
        const Precise pa(a), pb(b);
        const Precise exact[] = {pa + pb, pa - pb, pa * pb};
        std::array<Interval, 4> results;
        {
            UpwardRounding upward;
            RoundedOperations(a, b, results);
        }
        for (int op = 0; op < 3; ++op) {
            SCOPED_TRACE(op);
            EXPECT_EQ(results[op].lower(), exact[op].Down());
            EXPECT_EQ(results[op].upper(), exact[op].Up());
        }
        const Precise f = testing::kPreciseEquations[kControl2].next(Precise(0.3L), Precise(-1.7L),
                                                                     Precise(1), pb, pa);
        const Interval& enclosed = results[3];
        EXPECT_TRUE(f.Within(enclosed.lower(), enclosed.upper()));
        EXPECT_LT(enclosed.lower(), enclosed.upper());
    }
    volatile Extended three = 3;
    EXPECT_EQ(1 / three, (Precise(1) / Precise(three)).Nearest())
        << "the rounding is not back to nearest";
}

struct KnownCycle {
    const char* name;
    MapParameters map;
    std::vector<Extended> points;  // near the cycle, closed by the solver before the proof
    ProvedStability stability;
    MapPoint start{};  // where no points are given, the true-period search's cycle from here
};

void PrintTo(const KnownCycle& row, std::ostream* out) {
    *out << row.name;
}

std::vector<Extended> Closed(const MapParameters& map, std::vector<Extended> near) {
    const unsigned p = static_cast<unsigned>(near.size());
    MapPoint z{near[0], near[p - 1]};
    WithMap(map, [&](auto equation) {
        constexpr int k = decltype(equation)::value;
        EXPECT_TRUE(CloseCycle<k>(map, z, p));
        for (unsigned i = 0; i < p; ++i) {
            near[i] = z.current;
            z = StepMap<k>(map, z);
        }
    });
    return near;
}

class KnownStability : public ::testing::TestWithParam<KnownCycle> {};

// Proved with its period and stability, every enclosure holds the 256-bit cycle, and that
// cycle's trace and determinant satisfy the stability proved.
TEST_P(KnownStability, IsProvedAndEnclosesTheCycleClosedFarBeyondExtended) {
    const KnownCycle& c = GetParam();
    const std::vector<Extended> x =
        c.points.empty() ? SearchedCycle(c.map, c.start) : Closed(c.map, c.points);
    ASSERT_FALSE(x.empty());
    const CycleProof proof = ProveCycle(c.map, x);
    ASSERT_TRUE(proof.Proved()) << static_cast<int>(proof.gap);
    EXPECT_EQ(proof.period, x.size());
    EXPECT_EQ(proof.stability, c.stability);
    EXPECT_GT(proof.radius, 0);
    const testing::PreciseCycle precise =
        ClosePrecisely(c.map.equation, c.map.A1, c.map.A2, c.map.coefficient, x);
    for (std::size_t i = 0; i < x.size(); ++i) {
        EXPECT_TRUE(precise.points[i].Within(proof.points[i].lower, proof.points[i].upper)) << i;
        EXPECT_LE(proof.points[i].upper - proof.points[i].lower, 2 * proof.radius);
    }
    const long double t = precise.trace.Nearest(), d = precise.determinant.Nearest();
    switch (c.stability) {
        case ProvedStability::Attracting:
            EXPECT_TRUE(std::fabs(d) < 1 && std::fabs(t) < 1 + d);
            break;
        case ProvedStability::Saddle:
            EXPECT_GT(std::fabs(t), std::fabs(1 + d));
            break;
        case ProvedStability::Repelling:
            EXPECT_TRUE(std::fabs(d) > 1 && std::fabs(t) < std::fabs(1 + d));
            break;
        case ProvedStability::None:
            ADD_FAILURE();
    }
}

// The test equation's fixed point 0 has the multipliers of λ² = a2 λ + a1.
INSTANTIATE_TEST_SUITE_P(
    ClosedForm, KnownStability,
    ::testing::Values(
        KnownCycle{
            "logistic_fixed_point_r2_5", Logistic(2.5L), {0.6L}, ProvedStability::Attracting},
        KnownCycle{"logistic_fixed_point_r3_2_one_multiplier_zero",
                   Logistic(3.2L),
                   {1 - (1 / 3.2L)},
                   ProvedStability::Saddle},
        KnownCycle{"logistic_two_cycle_r3_2",
                   Logistic(3.2L),
                   {LogisticTwoCycle(3.2L, 1), LogisticTwoCycle(3.2L, -1)},
                   ProvedStability::Attracting},
        KnownCycle{"logistic_two_cycle_r3_5_past_its_flip",
                   Logistic(3.5L),
                   {LogisticTwoCycle(3.5L, 1), LogisticTwoCycle(3.5L, -1)},
                   ProvedStability::Saddle},
        KnownCycle{"test_spiral_in", {kTest, -0.5L, 0.5L, 0}, {0}, ProvedStability::Attracting},
        KnownCycle{"test_saddle", {kTest, 0.5L, 1, 0}, {0}, ProvedStability::Saddle},
        KnownCycle{"test_spiral_out", {kTest, -2, 0, 0}, {0}, ProvedStability::Repelling},
        KnownCycle{"control2_period_5",
                   {kControl2, -0.1L, -1.78L, 1},
                   {},
                   ProvedStability::Attracting,
                   {0.6L, 0.5L}},
        KnownCycle{"control2_period_8",
                   {kControl2, -0.1L, -1.62L, 1},
                   {},
                   ProvedStability::Attracting,
                   {0.6L, 0.5L}}),
    [](const auto& row) { return std::string(row.param.name); });

// At the logistic 2-cycle's flip, r = 1 + √6, its multiplier is −1 to Extended's rounding: the
// cycle is isolated and proved, its stability is not.
TEST(CycleProof, AtTheFlipPointTheCycleIsProvedButNotAttracting) {
    const Extended r = 1 + std::sqrt(6.0L);
    const std::vector<Extended> x{LogisticTwoCycle(r, 1), LogisticTwoCycle(r, -1)};
    const CycleProof proof = ProveCycle(Logistic(r), x);
    EXPECT_EQ(proof.period, 2u);
    EXPECT_EQ(proof.stability, ProvedStability::None);
    EXPECT_EQ(proof.gap, ProofGap::NearCircle);
}

struct ProvedBox {
    const char* name;
    MapParameters map;
    std::vector<Extended> cycle;
};

void PrintTo(const ProvedBox& row, std::ostream* out) {
    *out << row.name;
}

class ShiftedBox : public ::testing::TestWithParam<ProvedBox> {};

// A box of radius r about the cycle holds the test; the same box moved by 4r off it, holding no
// cycle, fails it, whichever point is moved.
TEST_P(ShiftedBox, FailsOffTheCycle) {
    const ProvedBox& c = GetParam();
    const std::vector<Extended> x = Closed(c.map, c.cycle);
    const Extended radius = 1e-15L;
    ASSERT_TRUE(KrawczykEnclosures(c.map, x, radius));
    for (std::size_t i = 0; i < x.size(); ++i) {
        SCOPED_TRACE(i);
        std::vector<Extended> shifted = x;
        shifted[i] += 4 * radius;
        EXPECT_FALSE(KrawczykEnclosures(c.map, shifted, radius));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cycles, ShiftedBox,
    ::testing::Values(ProvedBox{"logistic_two_cycle",
                                Logistic(3.2L),
                                {LogisticTwoCycle(3.2L, 1), LogisticTwoCycle(3.2L, -1)}},
                      ProvedBox{"test_fixed_point", {kTest, -0.5L, 0.5L, 0}, {0.25L}},
                      ProvedBox{"control3_fixed_point", {kControl3, 0.5L, 1, 1}, {-0.5L}}),
    [](const auto& row) { return std::string(row.param.name); });

// A cycle handed at a multiple of its period is isolated there too, but its points' enclosures
// repeat after its own period, which is not proved minimal.
TEST(CycleProof, RefusesTheMinimalPeriodWhereAShorterOneCloses) {
    const Extended fixed = 0.6L;
    const Extended high = LogisticTwoCycle(3.2L, 1), low = LogisticTwoCycle(3.2L, -1);
    const struct {
        MapParameters map;
        std::vector<Extended> points;
        unsigned shorter;
    } cases[] = {{Logistic(2.5L), {fixed, fixed}, 1},
                 {Logistic(2.5L), {fixed, fixed, fixed}, 1},
                 {Logistic(3.2L), {high, low, high, low}, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.points.size());
        const CycleProof proof = ProveCycle(c.map, c.points);
        EXPECT_FALSE(proof.Proved());
        EXPECT_EQ(proof.gap, ProofGap::ShorterPeriod);
        EXPECT_EQ(proof.shorter, c.shorter);
        EXPECT_EQ(proof.stability, ProvedStability::None);
    }
}

// Every orbit of x(n+1) = −x(n−1) is a 4-cycle: none is isolated, and none is proved.
TEST(CycleProof, RefusesACycleOfAContinuum) {
    const CycleProof proof = ProveCycle({kTest, -1, 0, 0}, std::vector<Extended>{1, 0, -1, 0});
    EXPECT_FALSE(proof.Proved());
    EXPECT_EQ(proof.gap, ProofGap::Singular);
}

TEST(CycleProof, RefusesNoPointsAndTooManyBeforeComputing) {
    using orbitscope::testing::ThrowsWith;
    EXPECT_TRUE(ThrowsWith<RunRefusedError>(
        [] { ProveCycle(Logistic(2.5L), std::vector<Extended>{}); }, "Доказательство цикла"));
    EXPECT_TRUE(ThrowsWith<RunRefusedError>(
        [] { ProveCycle(Logistic(2.5L), std::vector<Extended>(kLongestProvedCycle + 1, 0.6L)); },
        "а задан 251"));
}

// Over a patch of control equation 2's shrimp plane, every cycle the search finds and the proof
// proves is checked at 256 bits: its points in their enclosures, no shorter period closing, and
// the stability proved that of the precise trace and determinant.
TEST(CycleProof, EveryProvedCycleOfAPlaneHoldsAt256Bits) {
    unsigned proved = 0;
    for (int i = 0; i < 24; ++i) {
        for (int j = 0; j < 20; ++j) {
            const MapParameters map{kControl2, -0.3L + (0.04L * i), -2.1L + (0.04L * j), 1};
            const std::vector<Extended> x = SearchedCycle(map, {0.6L, 0.5L});
            if (x.empty()) continue;
            const CycleProof proof = ProveCycle(map, x);
            if (!proof.Proved()) continue;
            ++proved;
            SCOPED_TRACE(::testing::PrintToString(map.A1) + " " + ::testing::PrintToString(map.A2));
            const testing::PreciseCycle precise = ClosePrecisely(kControl2, map.A1, map.A2, 1, x);
            const std::size_t p = x.size();
            for (std::size_t k = 0; k < p; ++k) {
                ASSERT_TRUE(precise.points[k].Within(proof.points[k].lower, proof.points[k].upper));
            }
            for (std::size_t d = 1; d < p; ++d) {
                if (p % d != 0) continue;
                bool apart = false;
                for (std::size_t k = 0; k < p; ++k) {
                    apart = apart ||
                            precise.points[k].Nearest() != precise.points[(k + d) % p].Nearest();
                }
                EXPECT_TRUE(apart) << d;
            }
            const long double t = precise.trace.Nearest(), det = precise.determinant.Nearest();
            if (proof.stability == ProvedStability::Attracting) {
                EXPECT_TRUE(std::fabs(det) < 1 && std::fabs(t) < 1 + det);
            }
        }
    }
    EXPECT_GT(proved, 100u);
}

// A 64-cycle of the shrimp plane whose multipliers are far inside the circle (0,067 at 256
// bits): the rounding of the interval product along it grows past any decision, and the proof
// says so rather than calling it near the circle.
TEST(CycleProof, SaysWhenTheProductIsTooWideToDecide) {
    const MapParameters map{kControl2, 0.62L, -1.59L, 1};
    const std::vector<Extended> x = SearchedCycle(map, {0.6L, 0.5L});
    ASSERT_EQ(x.size(), 64u);
    const CycleProof proof = ProveCycle(map, x);
    EXPECT_EQ(proof.period, 64u);
    EXPECT_EQ(proof.stability, ProvedStability::None);
    EXPECT_EQ(proof.gap, ProofGap::WideProduct);
    const testing::PreciseCycle precise = ClosePrecisely(kControl2, map.A1, map.A2, 1, x);
    EXPECT_LT(std::fabs(precise.determinant.Nearest()), 0.01L);
    EXPECT_LT(std::fabs(precise.trace.Nearest()), 0.2L);
}

// What the results list says of each outcome, from the proofs above.
TEST(CycleProofText, NamesWhatIsProvedAndWhyNot) {
    const Extended flip = 1 + std::sqrt(6.0L);
    const struct {
        MapParameters map;
        std::vector<Extended> points;
        std::string line;
        std::string csv;
    } cases[] = {
        {Logistic(2.5L),
         {0.6L},
         "период 1 доказан: единственный в [0,6 ± 2,22044604925031E-16], "
         "притягивающий",
         "attracting"},
        {{kTest, 0.5L, 1, 0},
         {0},
         "период 1 доказан: единственный в [0 ± 2,22044604925031E-16], "
         "седло",
         "saddle"},
        {{kTest, -2, 0, 0},
         {0},
         "период 1 доказан: единственный в [0 ± 2,22044604925031E-16], "
         "отталкивающий",
         "repelling"},
        {Logistic(flip),
         {LogisticTwoCycle(flip, 1), LogisticTwoCycle(flip, -1)},
         "устойчивость не доказана: мультипликатор у единичной окружности",
         ""},
        {Logistic(2.5L),
         {0.6L, 0.6L},
         "период 2 не доказан: точки цикла могут повторяться уже через 1 шагов",
         ""},
        {{kTest, -1, 0, 0},
         {1, 0, -1, 0},
         "период 4 не доказан: цикл не изолирован, матрица Якоби уравнений цикла вырождена",
         ""},
    };
    for (const auto& c : cases) {
        const CycleProof proof = ProveCycle(c.map, c.points);
        EXPECT_TRUE(ProofLine(proof).ends_with(c.line)) << ProofLine(proof);
        EXPECT_EQ(ProvedName(proof), c.csv) << ProofLine(proof);
    }
}

}  // namespace
}  // namespace orbitscope
