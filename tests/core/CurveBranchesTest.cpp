// The curves' normal forms and branches against closed forms: the logistic period-doubling
// cascade and its Feigenbaum ratio, the soft flip of the logistic map, control equation 3's
// Neimark–Sacker line with its resonances and their tongues, and the area-preserving map's
// degenerate Neimark–Sacker line.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <map>
#include <numbers>
#include <numeric>
#include <vector>

#include "ThrowsWith.h"
#include "engine/BifurcationCurves.h"
#include "platform/StopPoll.h"

namespace orbitscope {
namespace {

constexpr int kControl1 = 1, kControl2 = 2, kControl3 = 3;

PeriodSearch Search() {
    return {1000, kLongestTruePeriod, kDefaultPeriodBudget};
}

// The logistic map x -> r x (1 − x) is control equation 1 at a1 = −r, a2 = r, and every a1 < 0
// is the same map scaled: its cycles double on the lines a2 = r_n whatever a1.
CurvesOfCycle LogisticCascade(unsigned upTo) {
    return TraceBifurcationCurves({kControl1, 0, 0, 0}, {0.6L, 0.5L}, {-1, 2.8L},
                                  {-1.5L, -0.5L, 2.5L, 3.6L}, Search(), nullptr, {upTo, 0});
}

TEST(CurveBranches, LogisticCascadeDoublesOnItsKnownLinesAtFeigenbaumsRate) {
    const CurvesOfCycle found = LogisticCascade(64);
    std::map<unsigned, const BifurcationCurve*> flips;
    for (const BifurcationCurve& curve : found.curves) {
        ASSERT_EQ(curve.kind, CurveKind::Flip);
        EXPECT_TRUE(flips.emplace(curve.period, &curve).second) << curve.period;
    }
    ASSERT_EQ(flips.size(), 7u);
    const std::map<unsigned, Extended> known{
        {1, 3}, {2, 1 + std::sqrt(6.0L)}, {4, 3.5440903595519228536L}, {8, 3.5644072660954325977L}};
    std::vector<Extended> r;
    for (const auto& [period, curve] : flips) {
        ASSERT_EQ(period, 1u << r.size());
        // Every point on the line, end to end along a1.
        const Extended line = curve->points.front().a2;
        EXPECT_EQ(curve->points.front().a1, -1.5L);
        EXPECT_EQ(curve->points.back().a1, -0.5L);
        for (const PlanePoint& p : curve->points)
            ASSERT_LE(std::fabs(p.a2 - line), 1e-12L) << period;
        if (known.count(period)) {
            EXPECT_LE(std::fabs((line) - (known.at(period))), 1e-12L) << period;
        }
        // A soft doubling: the stable doubled cycle is what the cascade followed.
        for (const NormalForm& form : curve->forms) {
            ASSERT_EQ(form.criticality, Criticality::Supercritical) << period;
        }
        r.push_back(line);
    }
    std::vector<Extended> ratios;
    for (std::size_t i = 2; i < r.size(); ++i) {
        ratios.push_back((r[i - 1] - r[i - 2]) / (r[i] - r[i - 1]));
    }
    const Extended feigenbaum = 4.669201609102990671853L;
    for (std::size_t i = 1; i < ratios.size(); ++i) {
        EXPECT_LT(std::fabs(ratios[i] - feigenbaum), std::fabs(ratios[0] - feigenbaum));
    }
    EXPECT_LE(std::fabs((ratios.back()) - (feigenbaum)), 2e-3L);
}

// The multiplier of the logistic map's 2^n-cycle at r, closed by Newton's method from the orbit
// of 1/2 in Extended: an independent check of a cascade's line.
Extended LogisticMultiplier(Extended r, unsigned period) {
    Extended x = 0.5L;
    for (int i = 0; i < (1 << 20); ++i) x = r * x * (1 - x);
    Extended product = 1;
    for (int step = 0; step < 20; ++step) {
        Extended y = x;
        product = 1;
        for (unsigned i = 0; i < period; ++i) {
            product *= r * (1 - (2 * y));
            y = r * y * (1 - y);
        }
        x -= (y - x) / (product - 1);
    }
    return product;
}

// To the longest period asked for: the 128-cycle's doubling, where its steps' rounding keeps
// the residual of F^128(z) = z near 2·10⁻¹⁶, is reached and followed too.
TEST(CurveBranches, LogisticCascadeReachesTheLongestPeriod) {
    const CurvesOfCycle found = LogisticCascade(kMostBranchPeriod);
    std::map<unsigned, Extended> lines;
    for (const BifurcationCurve& curve : found.curves) {
        ASSERT_EQ(curve.kind, CurveKind::Flip);
        for (const PlanePoint& p : curve.points) {
            ASSERT_LE(std::fabs(p.a2 - curve.points.front().a2), 1e-12L) << curve.period;
        }
        lines[curve.period] = curve.points.front().a2;
    }
    ASSERT_EQ(lines.size(), 8u);
    ASSERT_EQ(lines.rbegin()->first, 128u);
    // The cycle's multiplier passes −1 across each line, a step a tenth of the next interval's.
    for (const auto& [period, line] : lines) {
        const Extended h = period < 128 ? (lines.at(2 * period) - line) / 10 : 1e-6L;
        EXPECT_GT(LogisticMultiplier(line - h, period), -1) << period;
        EXPECT_LT(LogisticMultiplier(line + h, period), -1) << period;
    }
    const Extended ratio = (lines.at(64) - lines.at(32)) / (lines.at(128) - lines.at(64));
    EXPECT_LE(std::fabs(ratio - 4.669201609102990671853L), 1e-3L);
}

// The fixed point's doubling, in closed form at every point of its line: with f'' = 2 a1 the
// cubic coefficient is f''² / 8 = a1² / 2 (see the normal forms' own test).
TEST(CurveBranches, LogisticFlipIsSoftWithItsClosedFormCoefficient) {
    const CurvesOfCycle found = LogisticCascade(1);
    ASSERT_EQ(found.curves.size(), 1u);
    const BifurcationCurve& flip = found.curves[0];
    ASSERT_EQ(flip.forms.size(), flip.points.size());
    for (std::size_t i = 0; i < flip.points.size(); ++i) {
        const Extended a1 = flip.points[i].a1;
        ASSERT_LE(std::fabs(flip.forms[i].coefficient - a1 * a1 / 2), 1e-12L)
            << static_cast<double>(a1);
        ASSERT_EQ(flip.forms[i].criticality, Criticality::Supercritical);
    }
}

// Control equation 3 at a22 = 1 about x* = 1 − a1 − a2: trace a2, determinant a1 + 2a2 − 2, so
// the Neimark–Sacker line a1 + 2a2 = 3 with its p:q resonances at a2 = 2 cos(2πp/q).
CurvesOfCycle Control3Tongues(unsigned upTo) {
    return TraceBifurcationCurves({kControl3, 0, 0, 1}, {-0.9L, -1}, {1.5L, 0.5L}, {-1, 7, -2, 2},
                                  Search(), nullptr, {0, upTo});
}

// Each tongue's fold curves of `found`, by (q, p), checked to start at their resonance point on
// the Neimark–Sacker line and to stay within the plane's rectangle.
std::map<std::pair<unsigned, long>, std::vector<const BifurcationCurve*>> TonguesOf(
    const CurvesOfCycle& found, unsigned upTo) {
    const PlaneRectangle rectangle{-1, 7, -2, 2};
    const Extended diagonal = std::hypot(8.0L, 4.0L);
    std::map<std::pair<unsigned, long>, std::vector<const BifurcationCurve*>> tongues;
    for (const BifurcationCurve& curve : found.curves) {
        if (curve.kind == CurveKind::NeimarkSacker && curve.period == 1) {
            for (const PlanePoint& p : curve.points) {
                EXPECT_LE(std::fabs((p.a1 + (2 * p.a2)) - (3)), 1e-12L);
            }
            for (const NormalForm& form : curve.forms) {
                EXPECT_NE(form.criticality, Criticality::Degenerate);
            }
        }
        if (curve.period == 1) continue;
        EXPECT_EQ(curve.kind, CurveKind::Fold);
        const unsigned q = curve.period;
        EXPECT_GE(q, 5u);
        EXPECT_LE(q, upTo);
        std::vector<const SpecialPoint*> roots;
        for (const SpecialPoint& s : curve.special) {
            if (s.kind == SpecialKind::TongueRoot) roots.push_back(&s);
        }
        EXPECT_EQ(roots.size(), 1u);
        if (roots.size() != 1) continue;
        const PlanePoint root = roots[0]->at;
        // On the line, at a2 = 2 cos(2πp/q) for a p prime to q.
        EXPECT_LE(std::fabs((root.a1 + (2 * root.a2)) - (3)), 1e-12L);
        const Extended turns = std::acos(root.a2 / 2) / (2 * std::numbers::pi_v<Extended>);
        const long p = std::lround(turns * q);
        EXPECT_LE(std::fabs(turns * q - p), 1e-9L);
        EXPECT_EQ(std::gcd(static_cast<unsigned>(p), q), 1u);
        // The curve begins there, and the fold it traced comes up close to it.
        const bool atFront =
            curve.points.front().a1 == root.a1 && curve.points.front().a2 == root.a2;
        const bool atBack = curve.points.back().a1 == root.a1 && curve.points.back().a2 == root.a2;
        EXPECT_TRUE(atFront || atBack);
        const PlanePoint next = atFront ? curve.points[1] : curve.points[curve.points.size() - 2];
        EXPECT_LT(std::hypot(next.a1 - root.a1, next.a2 - root.a2), diagonal / 100);
        for (const PlanePoint& at : curve.points) {
            EXPECT_TRUE(at.a1 >= rectangle.a1From && at.a1 <= rectangle.a1To &&
                        at.a2 >= rectangle.a2From && at.a2 <= rectangle.a2To);
        }
        tongues[{q, p}].push_back(&curve);
    }
    return tongues;
}

TEST(CurveBranches, TonguesStartAtTheirResonancesOnTheNeimarkSackerLine) {
    const auto tongues = TonguesOf(Control3Tongues(7), 7);
    // The tongues of 1:5, 1:6 and 2:7, each between its two fold curves.
    for (const std::pair<unsigned, long>& resonance : {std::pair{5u, 1l}, {6u, 1l}, {7u, 2l}}) {
        EXPECT_EQ(tongues.count(resonance) ? tongues.at(resonance).size() : 0, 2u)
            << resonance.second << ":" << resonance.first;
    }
}

// A thin tongue near the line's end at a2 = −2, where Newton's method from the invariant circle
// misses the folds, found across the tongue by the orbit's turn; each fold checked by the true
// period apart from the tracer: a quarter of the way towards the other fold the orbit settles
// on the q-fold cycle, as far beyond it on none.
TEST(CurveBranches, ThinTongueNearTheLinesEndHasBothFolds) {
    const CurvesOfCycle found = Control3Tongues(5);
    const auto tongues = TonguesOf(found, 5);
    for (const std::pair<unsigned, long>& resonance : {std::pair{5u, 2l}}) {
        const auto it = tongues.find(resonance);
        ASSERT_NE(it, tongues.end()) << resonance.second << ":" << resonance.first;
        ASSERT_EQ(it->second.size(), 2u) << resonance.second << ":" << resonance.first;
        for (int c = 0; c < 2; ++c) {
            const BifurcationCurve& curve = *it->second[c];
            const BifurcationCurve& other = *it->second[1 - c];
            // The point nearest 0,05 from the root, where the tongue has opened.
            const PlanePoint root = curve.special.back().at;
            const auto offRoot = [&](const PlanePoint& p) {
                return std::fabs(std::hypot(p.a1 - root.a1, p.a2 - root.a2) - 0.05L);
            };
            const PlanePoint at = *std::min_element(
                curve.points.begin(), curve.points.end(),
                [&](const PlanePoint& x, const PlanePoint& y) { return offRoot(x) < offRoot(y); });
            // The nearest point of the other fold, on its segments: across the tongue.
            PlanePoint across = other.points.front();
            for (std::size_t j = 1; j < other.points.size(); ++j) {
                const PlanePoint u = other.points[j - 1], v = other.points[j];
                const Extended du = v.a1 - u.a1, dv = v.a2 - u.a2;
                const Extended f = std::clamp(
                    (((at.a1 - u.a1) * du) + ((at.a2 - u.a2) * dv)) / ((du * du) + (dv * dv)),
                    Extended{0}, Extended{1});
                const PlanePoint w{u.a1 + (f * du), u.a2 + (f * dv)};
                if (std::hypot(w.a1 - at.a1, w.a2 - at.a2) <
                    std::hypot(across.a1 - at.a1, across.a2 - at.a2))
                    across = w;
            }
            ASSERT_GT(std::hypot(across.a1 - at.a1, across.a2 - at.a2), 0);
            // A quarter of the way across the tongue the orbit settles on the q-fold cycle; as
            // far beyond this fold, outside the tongue, on another period.
            for (const Extended f : {0.25L, -0.25L}) {
                const PlanePoint a{at.a1 + (f * (across.a1 - at.a1)),
                                   at.a2 + (f * (across.a2 - at.a2))};
                // From beside the fixed point 1 − a1 − a2, on the invariant circle's side.
                const Extended fixed = 1 - a.a1 - a.a2;
                const PeriodFound settled =
                    SearchTrueCycle({kControl3, a.a1, a.a2, 1}, {fixed + 0.01L, fixed},
                                    {1000000, kLongestTruePeriod, 1000000});
                EXPECT_FALSE(settled.diverges);
                const bool onTongues = settled.cycle && settled.cycle->period == resonance.first;
                EXPECT_EQ(onTongues, f > 0)
                    << resonance.second << ":" << resonance.first << " at "
                    << static_cast<double>(at.a1) << ", " << static_cast<double>(at.a2) << " by "
                    << f << " period " << (settled.cycle ? settled.cycle->period : 0);
            }
        }
    }
}

// Control equation 2's Jacobian determinant is −a1 at every point: at a1 = −1 the map keeps
// areas, every orbit about the fixed point turns without being drawn in or pushed out, and no
// coefficient decides a Neimark–Sacker bifurcation there.
TEST(CurveBranches, AreaPreservingNeimarkSackerLineIsDegenerate) {
    const CurvesOfCycle found = TraceBifurcationCurves(
        {kControl2, 0, 0, 1}, {-1, -1}, {0, 2}, {-1.5L, 1.5L, -1, 7}, Search(), nullptr, {0, 8});
    bool seen = false;
    for (const BifurcationCurve& curve : found.curves) {
        // No tongue grows from a degenerate line.
        ASSERT_EQ(curve.period, 1u);
        if (curve.kind != CurveKind::NeimarkSacker) continue;
        seen = true;
        for (const NormalForm& form : curve.forms) {
            ASSERT_EQ(form.criticality, Criticality::Degenerate);
            ASSERT_EQ(form.coefficient, 0);
        }
    }
    EXPECT_TRUE(seen);
}

// The tongues of every q up to 250 are far too long to wait for: a stop asked for once the rays
// are walked ends the branches' search.
TEST(CurveBranches, AStopEndsTheBranches) {
    std::atomic<bool> stop{false};
    const StopScope scope(&stop);
    const auto raysDone = [&stop](std::uint64_t done, std::uint64_t total) {
        if (done == total) stop = true;
    };
    EXPECT_THROW(
        TraceBifurcationCurves({kControl3, 0, 0, 1}, {-0.9L, -1}, {1.5L, 0.5L}, {-1, 7, -2, 2},
                               Search(), raysDone, {kMostBranchPeriod, kMostBranchPeriod}),
        RunStopped);
}

TEST(CurveBranches, RefuseBranchesPastTheLongestPeriod) {
    EXPECT_THROW_MSG(LogisticCascade(kMostBranchPeriod + 1), RunRefusedError, "до периода 250");
    EXPECT_THROW_MSG(Control3Tongues(kMostBranchPeriod + 1), RunRefusedError, "до периода 250");
}

}  // namespace
}  // namespace orbitscope
