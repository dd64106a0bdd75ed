// Bifurcation curves known in closed form: the test equation's stability triangle, the flip of
// control equation 1's 2-cycle at a2 = 1 + √6 for every a1, and the triangle of control
// equation 2's other fixed point; their special points; every edge of a period-5 shrimp's arms;
// what is refused.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "ThrowsWith.h"
#include "engine/BifurcationCurves.h"
#include "engine/TrueCycle.h"

namespace orbitscope {
namespace {

constexpr int kTest = 0, kControl1 = 1, kControl2 = 2, kControl3 = 3;

PeriodSearch Search() {
    return {1000, kLongestTruePeriod, kDefaultPeriodBudget};
}

// A kind's curve in closed form: the distance of (a1, a2) from it, and the a1 or a2 range it
// must cover end to end.
struct Expected {
    CurveKind kind;
    std::function<Extended(PlanePoint)> off;
    bool alongA1;  // which coordinate the covered range is of
    Extended from, to;
};

struct SpecialExpected {
    SpecialKind kind;
    PlanePoint at;
};

struct CurvesCase {
    const char* name;
    MapParameters map;
    MapPoint start;
    PlanePoint from;
    PlaneRectangle rectangle;
    unsigned period;
    std::vector<Expected> curves;
    std::vector<SpecialExpected> special;
};

void PrintTo(const CurvesCase& row, std::ostream* out) {
    *out << row.name;
}

const BifurcationCurve* CurveOf(const CurvesOfCycle& found, CurveKind kind) {
    for (const BifurcationCurve& curve : found.curves) {
        if (curve.kind == kind) return &curve;
    }
    return nullptr;
}

class ClosedForm : public ::testing::TestWithParam<CurvesCase> {};

TEST_P(ClosedForm, CurvesLieOnTheirLinesEndToEnd) {
    const CurvesCase& c = GetParam();
    std::vector<std::pair<std::uint64_t, std::uint64_t>> progress;
    const CurvesOfCycle found =
        TraceBifurcationCurves(c.map, c.start, c.from, c.rectangle, Search(),
                               [&progress](std::uint64_t done, std::uint64_t total) {
                                   progress.emplace_back(done, total);
                               });
    // Progress climbs a ray at a time to the whole.
    ASSERT_FALSE(progress.empty());
    for (std::size_t i = 0; i < progress.size(); ++i) {
        EXPECT_EQ(progress[i].first, i + 1);
        EXPECT_EQ(progress[i].second, progress.back().first);
    }
    EXPECT_EQ(found.period, c.period);
    EXPECT_EQ(found.curves.size(), c.curves.size());
    const Extended diagonal =
        std::hypot(c.rectangle.a1To - c.rectangle.a1From, c.rectangle.a2To - c.rectangle.a2From);
    for (const Expected& expected : c.curves) {
        const std::string_view name = kCurveKinds[static_cast<int>(expected.kind)].batchName;
        const BifurcationCurve* curve = CurveOf(found, expected.kind);
        ASSERT_NE(curve, nullptr) << name;
        Extended low = 1e30L, high = -1e30L;
        for (std::size_t i = 0; i < curve->points.size(); ++i) {
            const PlanePoint p = curve->points[i];
            ASSERT_LE(std::fabs(expected.off(p)), 1e-9L)
                << name << " point " << i << " (" << static_cast<double>(p.a1) << ", "
                << static_cast<double>(p.a2) << ")";
            const Extended along = expected.alongA1 ? p.a1 : p.a2;
            low = std::min(low, along);
            high = std::max(high, along);
            if (i > 0) {
                const PlanePoint q = curve->points[i - 1];
                EXPECT_LE(std::hypot(p.a1 - q.a1, p.a2 - q.a2), diagonal / 1000 * (1 + 1e-12L))
                    << name << " step " << i;
            }
        }
        EXPECT_NEAR(static_cast<double>(low), static_cast<double>(expected.from), 1e-9) << name;
        EXPECT_NEAR(static_cast<double>(high), static_cast<double>(expected.to), 1e-9) << name;
    }
    for (const SpecialExpected& expected : c.special) {
        bool seen = false;
        for (const BifurcationCurve& curve : found.curves) {
            for (const SpecialPoint& point : curve.special) {
                seen = seen || (point.kind == expected.kind &&
                                std::hypot(point.at.a1 - expected.at.a1,
                                           point.at.a2 - expected.at.a2) <= 1e-8L);
            }
        }
        EXPECT_TRUE(seen) << kSpecialKinds[static_cast<int>(expected.kind)].batchName << " at ("
                          << static_cast<double>(expected.at.a1) << ", "
                          << static_cast<double>(expected.at.a2) << ")";
    }
}

// The test equation x(n+1) = a2 x(n) + a1 x(n-1): its fixed point 0 has the multipliers of
// λ² = a2 λ + a1: +1 on a1 + a2 = 1, -1 on a2 = a1 - 1, a complex pair of modulus 1 on a1 = -1
// with |a2| < 2. Control equation 2 at a11 = 1 has the other fixed point x* = 1 - a1 - a2, the
// trace 2 - 2a1 - a2 and the determinant -a1: its fold (where x* meets 0) is a1 + a2 = 1, its
// flip a2 = 3 - 3a1, its Neimark–Sacker curve a1 = -1 with 2 < a2 < 6.
INSTANTIATE_TEST_SUITE_P(
    Curves, ClosedForm,
    ::testing::Values(
        CurvesCase{
            "TestEquationTriangle",
            {kTest, 0, 0, 0},
            {0.6L, 0.5L},
            {-0.25L, 0.5L},
            {-1.5L, 1.5L, -2.5L, 2.5L},
            1,
            {{CurveKind::Fold, [](PlanePoint p) { return p.a1 + p.a2 - 1; }, true, -1.5L, 1.5L},
             {CurveKind::Flip, [](PlanePoint p) { return p.a2 - p.a1 + 1; }, true, -1.5L, 1.5L},
             {CurveKind::NeimarkSacker, [](PlanePoint p) { return p.a1 + 1; }, false, -2, 2}},
            {{SpecialKind::Resonance11, {-1, 2}},
             {SpecialKind::Resonance12, {-1, -2}},
             {SpecialKind::Resonance13, {-1, -1}},
             {SpecialKind::Resonance14, {-1, 0}},
             {SpecialKind::FoldFlip, {1, 0}}}},
        CurvesCase{"Control1TwoCycleFlip",
                   {kControl1, 0, 0, 0},
                   {0.2L, 0.2L},
                   {-1, 3.2L},
                   {-2, -0.5L, 3, 4},
                   2,
                   {{CurveKind::Flip, [](PlanePoint p) { return p.a2 - 1 - std::sqrt(6.0L); }, true,
                     -2, -0.5L}},
                   {}},
        // The 3-cycle window opens where the stable 3-cycle is born with its twin (a
        // saddle-node) at a2 = 1 + √8 and ends at its doubling near 3,8414990075.
        CurvesCase{"Control1ThreeCycleWindow",
                   {kControl1, 0, 0, 0},
                   {0.2L, 0.2L},
                   {-1, 3.835L},
                   {-2, -0.5L, 3.82L, 3.85L},
                   3,
                   {{CurveKind::Fold, [](PlanePoint p) { return p.a2 - 1 - std::sqrt(8.0L); }, true,
                     -2, -0.5L},
                    {CurveKind::Flip, [](PlanePoint p) { return p.a2 - 3.8414990075435L; }, true,
                     -2, -0.5L}},
                   {}},
        CurvesCase{
            "Control2OtherFixedPoint",
            {kControl2, 0, 0, 1},
            {-1, -1},
            {0, 2},
            {-1.5L, 1.5L, -1, 7},
            1,
            {{CurveKind::Fold, [](PlanePoint p) { return p.a1 + p.a2 - 1; }, true, -1.5L, 1.5L},
             {CurveKind::Flip, [](PlanePoint p) { return p.a2 - 3 + 3 * p.a1; }, false, -1, 7},
             {CurveKind::NeimarkSacker, [](PlanePoint p) { return p.a1 + 1; }, false, 2, 6}},
            {{SpecialKind::Resonance11, {-1, 2}},
             {SpecialKind::Resonance12, {-1, 6}},
             {SpecialKind::FoldFlip, {1, 0}}}},
        // Below a2 = 3 the 2-cycle is gone: it was born there from the fixed point's doubling,
        // with the multiplier +1 that the fixed point taken twice has too. That branch point
        // was followed as a fold of one point.
        CurvesCase{"SpuriousFoldWhereTheTwoCycleIsBorn",
                   {kControl1, 0, 0, 0},
                   {0.2L, 0.2L},
                   {-3.907124L, 3.038605L},
                   {-4, -0.5L, 2.8L, 4},
                   2,
                   {{CurveKind::Flip, [](PlanePoint p) { return p.a2 - 1 - std::sqrt(6.0L); }, true,
                     -4, -0.5L}},
                   {}},
        // Control equation 3 at a22 = 1 about x* = 1 - a1 - a2: the trace a2 and the
        // determinant a1 + 2a2 - 2 give the fold a1 + a2 = 1, the flip a1 + 3a2 = 1 and the
        // Neimark–Sacker segment a1 + 2a2 = 3, which ends at its 1:1 resonance (-1; 2) on the
        // rectangle's edge. The step past the edge stopped it short, without the resonance.
        CurvesCase{
            "NeimarkSackerStoppedShortOfAResonanceOnTheEdge",
            {kControl3, 0, 0, 1},
            {-0.5L, -0.5L},
            {1.871639L, 0.178081L},
            {-1, 2, -1, 2.5L},
            1,
            {{CurveKind::Fold, [](PlanePoint p) { return p.a1 + p.a2 - 1; }, true, -1, 2},
             {CurveKind::Flip, [](PlanePoint p) { return p.a1 + (3 * p.a2) - 1; }, true, -1, 2},
             {CurveKind::NeimarkSacker, [](PlanePoint p) { return p.a1 + (2 * p.a2) - 3; }, true,
              -1, 2}},
            {{SpecialKind::Resonance11, {-1, 2}}, {SpecialKind::FoldFlip, {1, 0}}}}),
    [](const auto& row) { return std::string(row.param.name); });

// Control equation 1's fixed points 0 and (1 - a2) / a1 meet on a2 = 1 for every a1. Between
// two fixed points about to meet the residual is quadratic in their distance and M − I is
// singular: taken for a cycle, that point let the fold drift up to 10^-8 from a2 = 1, and the
// extrapolated point carried the drift along the curve.
TEST(BifurcationCurves, FoldWhereTwoFixedPointsMeetDrifted) {
    struct Case {
        PlanePoint from;
        PlaneRectangle rectangle;
    };
    for (const Case& c : {Case{{-2, 1.5L}, {-4, 0, 0, 4}}, Case{{-1, 2}, {-3, 0, 0, 4}},
                          Case{{-2, 1.5L}, {-5, 5, -5, 5}}}) {
        const CurvesOfCycle found = TraceBifurcationCurves({kControl1, 0, 0, 0}, {0.2L, 0.2L},
                                                           c.from, c.rectangle, Search());
        std::size_t folds = 0;
        for (const BifurcationCurve& curve : found.curves) {
            if (curve.kind != CurveKind::Fold) continue;
            ++folds;
            // From edge to edge, every point on the line.
            EXPECT_EQ(curve.points.front().a1, c.rectangle.a1From);
            EXPECT_EQ(curve.points.back().a1, c.rectangle.a1To);
            for (const PlanePoint& p : curve.points) {
                ASSERT_LE(std::fabs(p.a2 - 1), 1e-12L) << static_cast<double>(c.rectangle.a1From)
                                                       << " at a1 = " << static_cast<double>(p.a1);
            }
        }
        EXPECT_EQ(folds, 1u) << static_cast<double>(c.rectangle.a1From);
    }
}

// Control equation 2's period-5 shrimp: from a point of its body, rays meet the fold over it
// and the two flips inside it, but the upper edge of the lower-left arm and the right edge of
// the thin vertical arm lie behind them and carried no curve. Along a line across each arm,
// every place where the orbit from the start settles on a stable period-5 cycle or stops doing
// so has a curve within the trace's step.
TEST(BifurcationCurves, ShrimpArmsBehindTheRaysLackedTheirEdges) {
    const MapParameters map{kControl2, 0, 0, 1};
    const MapPoint start{0.5L, 0.6L};
    const PlaneRectangle rectangle{-0.2L, 0.25L, -1.95L, -1.65L};
    const CurvesOfCycle found =
        TraceBifurcationCurves(map, start, {0.16L, -1.73L}, rectangle, Search());
    ASSERT_EQ(found.period, 5u);
    const Extended step =
        std::hypot(rectangle.a1To - rectangle.a1From, rectangle.a2To - rectangle.a2From) / 1000;
    const auto nearestCurve = [&found](PlanePoint at) {
        Extended nearest = INFINITY;
        for (const BifurcationCurve& curve : found.curves) {
            for (const PlanePoint& p : curve.points) {
                nearest = std::min(nearest, std::hypot(p.a1 - at.a1, p.a2 - at.a2));
            }
        }
        return nearest;
    };
    struct Across {
        const char* arm;
        PlanePoint from, to;
    };
    for (const Across& line : {Across{"lower-left arm", {0.1L, -1.83L}, {0.1L, -1.82L}},
                               Across{"vertical arm", {0.15L, -1.84L}, {0.165L, -1.84L}}}) {
        constexpr int kSamples = 1000;
        const auto at = [&line](int i) {
            const Extended t = static_cast<Extended>(i) / kSamples;
            return PlanePoint{line.from.a1 + (t * (line.to.a1 - line.from.a1)),
                              line.from.a2 + (t * (line.to.a2 - line.from.a2))};
        };
        const auto fivefold = [&](int i) {
            const PlanePoint a = at(i);
            const PeriodFound period =
                SearchTrueCycle({map.equation, a.a1, a.a2, 1}, start, Search());
            return period.cycle && period.cycle->period == 5 && period.cycle->Stable();
        };
        int edges = 0;
        bool before = fivefold(0);
        for (int i = 1; i <= kSamples; ++i) {
            const bool now = fivefold(i);
            if (now == before) continue;
            before = now;
            ++edges;
            const PlanePoint a = at(i);
            EXPECT_LE(nearestCurve(a), step)
                << line.arm << ": no curve at (" << static_cast<double>(a.a1) << "; "
                << static_cast<double>(a.a2) << ")";
        }
        EXPECT_EQ(edges, 2) << line.arm;
    }
}

TEST(BifurcationCurves, RefuseWhatHasNoStableCycleOrLiesOutside) {
    const PlaneRectangle square{-4, 0, 0, 4};
    EXPECT_THROW_MSG(
        TraceBifurcationCurves({kControl1, 0, 0, 0}, {0.2L, 0.2L}, {-1, 3.9L}, square, Search()),
        RunRefusedError, "нет устойчивого цикла");
    EXPECT_THROW_MSG(
        TraceBifurcationCurves({kControl1, 0, 0, 0}, {0.2L, 0.2L}, {1, 3.2L}, square, Search()),
        RunRefusedError, "внутри прямоугольника");
    EXPECT_THROW_MSG(TraceBifurcationCurves({kControl1, 0, 0, 0}, {0.2L, 0.2L}, {-1, 3.2L},
                                            {0, -4, 0, 4}, Search()),
                     RunRefusedError, "непустыми сторонами");
}

}  // namespace
}  // namespace orbitscope
