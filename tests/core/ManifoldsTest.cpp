// The manifolds of saddles: straight along the eigenvectors where the map is linear; on curved
// manifolds, every point held to the manifold so closely that its orbit (forward for the stable
// kind, backward for the unstable, through Newton's method's preimages where the table has no
// inverse) comes within 10^-8 of the saddle before the error grows, and the unstable manifold
// mapped onto itself; a p-cycle's 2p branches of each kind; the same
// bytes on every thread count; and the runs refused before they start.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <sstream>

#include "ThrowsWith.h"
#include "modes/SaddleManifolds.h"
#include "output/ManifoldsCsv.h"
#include "platform/StopPoll.h"

namespace orbitscope {
namespace {

using testing::ThrowsWith;

constexpr int kTest = 0, kControl1 = 1, kControl2 = 2, kControl3 = 3;

// Control equation 2 conjugate to the Hénon map 1 − 1,4 x² + 0,3 y by x → x − h, with h the
// Hénon map's saddle: its saddle is at 0, and its 2-cycle a saddle too.
constexpr Extended kHenonA2 = -1.7677925358506128L;
const MapParameters kHenon{kControl2, 0.3L, kHenonA2, -1.4L};

MapPoint Point(Extended x0, Extended x1) {
    return {x1, x0};
}

MapPoint OnMap(const ManifoldPoint& p) {
    return {p.y, p.x};
}

Extended Distance(MapPoint a, MapPoint b) {
    return std::hypot(a.current - b.current, a.previous - b.previous);
}

MapPoint Forward(const MapParameters& m, MapPoint z) {
    MapPoint next;
    WithMap(m, [&](auto k) { next = StepMap<decltype(k)::value>(m, z); });
    return next;
}

// The explicit inverse of the equation table.
MapPoint Backward(const MapParameters& m, MapPoint w) {
    return {w.previous,
            kEquations[m.equation].previousOf(m.A1, m.A2, m.coefficient, w.current, w.previous)};
}

SaddleManifolds Compute(const MapParameters& map, MapPoint start, unsigned period,
                        ManifoldControl control = {}, int threads = 1) {
    RunOptions run;
    run.threads = threads;
    return ComputeSaddleManifolds(map, start, period, control, run);
}

std::size_t Count(const SaddleManifolds& m, ManifoldKind kind) {
    return static_cast<std::size_t>(std::count_if(m.branches.begin(), m.branches.end(),
                                                  [&](const auto& b) { return b.kind == kind; }));
}

struct LinearSaddle {
    const char* name;
    Extended a1, a2;
    Extended unstable, stable;  // the multipliers μ, whose eigenlines are y = μ x
};

class StraightManifolds : public ::testing::TestWithParam<LinearSaddle> {};

TEST_P(StraightManifolds, LieOnTheEigenlinesOnBothSidesToTheirLength) {
    const LinearSaddle& c = GetParam();
    ManifoldControl control;
    control.length = 3;
    const SaddleManifolds m = Compute({kTest, c.a1, c.a2, 0}, Point(0.1L, 0.1L), 1, control);
    ASSERT_EQ(m.saddle.period, 1u);
    EXPECT_EQ(m.saddle.multipliers[0].re, c.unstable);
    EXPECT_EQ(m.saddle.multipliers[1].re, c.stable);
    ASSERT_EQ(m.branches.size(), 4u);
    for (const ManifoldBranch& branch : m.branches) {
        const Extended mu = branch.kind == ManifoldKind::Unstable ? c.unstable : c.stable;
        EXPECT_EQ(branch.end, BranchEnd::Length);
        EXPECT_GE(branch.points.back().s, control.length);
        Extended s = 0;
        for (std::size_t i = 1; i < branch.points.size(); ++i) {
            const ManifoldPoint& p = branch.points[i];
            EXPECT_LE(std::fabs(p.y - (mu * p.x)), 1e-18L * std::max<Extended>(1, std::fabs(p.x)))
                << i;
            // Each side keeps to its own half of the line, and s is the path's length.
            const SaddlePoint& q = m.saddle.points[0];
            const Direction v = branch.kind == ManifoldKind::Unstable ? q.unstable : q.stable;
            EXPECT_EQ((p.y * v.current) + (p.x * v.previous) > 0, branch.side == 0) << i;
            s += Distance(OnMap(p), OnMap(branch.points[i - 1]));
            EXPECT_NEAR(static_cast<double>(p.s), static_cast<double>(s), 1e-15) << i;
        }
    }
}

// μ² − a2 μ − a1 = 0: the roots 2 and −0,5, then −2 (the branches' sides swapped by the map)
// and 0,5.
INSTANTIATE_TEST_SUITE_P(TestEquation, StraightManifolds,
                         ::testing::Values(LinearSaddle{"PositiveUnstable", 1, 1.5L, 2, -0.5L},
                                           LinearSaddle{"NegativeUnstable", 1, -1.5L, -2, 0.5L}),
                         [](const auto& row) { return row.param.name; });

struct CurvedSaddle {
    const char* name;
    MapParameters map;
    MapPoint start;
    unsigned period;
};

class CurvedManifolds : public ::testing::TestWithParam<CurvedSaddle> {
  protected:
    static ManifoldControl Fine() {
        ManifoldControl control;
        control.length = 2;
        control.largestStep = 0.01L;
        control.largestBend = 1e-5L;
        return control;
    }
};

TEST_P(CurvedManifolds, HaveTwoBranchesOfEachKindAtEveryCyclePoint) {
    const CurvedSaddle& c = GetParam();
    const SaddleManifolds m = Compute(c.map, c.start, c.period);
    ASSERT_EQ(m.saddle.period, c.period);
    ASSERT_TRUE(m.stableGrows);
    EXPECT_EQ(Count(m, ManifoldKind::Unstable), 2 * c.period);
    EXPECT_EQ(Count(m, ManifoldKind::Stable), 2 * c.period);
    for (const ManifoldBranch& branch : m.branches) {
        EXPECT_EQ(Distance(OnMap(branch.points[0]), m.saddle.points[branch.cyclePoint].at), 0);
    }
}

// One round towards the saddle of the `n`-th point of `branch` (forward for the stable kind,
// backward for the unstable), taken `round` times before.
using Round =
    std::function<MapPoint(const ManifoldBranch& branch, std::size_t n, MapPoint z, int round)>;

struct Followed {
    Extended error = 0;    // against the manifold, where the orbit passes closest to the saddle
    Extended closest = 0;  // how near it passes
};

// Where an orbit is taken to be passing the saddle, against the saddle's size: a branch that
// folds back may take it away and back before.
constexpr Extended kNearTheSaddle = 1e-3L;

// A point off the manifold by e, followed towards the saddle, is off its eigenline by e times
// the other multiplier's modulus to the power of the rounds taken, and by the manifold's
// curvature times the square of its distance from the saddle: where it passes closest, the
// offset against that power is e.
Followed ErrorOf(const SaddleManifolds& m, const ManifoldBranch& branch, std::size_t n,
                 const Round& round) {
    const SaddlePoint& q = m.saddle.points[branch.cyclePoint];
    const bool stable = branch.kind == ManifoldKind::Stable;
    const Direction v = stable ? q.stable : q.unstable;
    const Extended grows =
        stable ? std::fabs(m.saddle.multipliers[0].re) : 1 / std::fabs(m.saddle.multipliers[1].re);
    const Extended near = kNearTheSaddle * PointSize(q.at);
    MapPoint z = OnMap(branch.points[n]);
    Followed followed{0, Distance(z, q.at)};
    bool passing = followed.closest <= near;
    Extended power = 1;
    for (int r = 0; r < 200; ++r) {
        z = round(branch, n, z, r);
        power *= grows;
        const Extended distance = Distance(z, q.at);
        if (Escaped(z) || (passing && distance > followed.closest)) break;
        if (!passing && distance > near) continue;
        passing = true;
        followed.closest = distance;
        const Extended off =
            ((z.current - q.at.current) * v.previous) - ((z.previous - q.at.previous) * v.current);
        followed.error = std::fabs(off) / power;
    }
    return followed;
}

Round Forwards(const MapParameters& m, unsigned p) {
    return [&m, p](const ManifoldBranch&, std::size_t, MapPoint z, int) {
        for (unsigned j = 0; j < p; ++j) z = Forward(m, z);
        return z;
    };
}

Round Backwards(const MapParameters& m, unsigned p) {
    return [&m, p](const ManifoldBranch&, std::size_t, MapPoint z, int) {
        for (unsigned j = 0; j < p; ++j) z = Backward(m, z);
        return z;
    };
}

// Every `every`-th point of the branches of `kind`, followed towards the saddle by `round`.
void ExpectWithinTheManifold(const SaddleManifolds& m, ManifoldKind kind, const Round& round,
                             std::size_t every = 7) {
    for (const ManifoldBranch& branch : m.branches) {
        if (branch.kind != kind) continue;
        for (std::size_t i = 1; i < branch.points.size(); i += every) {
            const Followed followed = ErrorOf(m, branch, i, round);
            EXPECT_LE(followed.error, 1e-10L)
                << "point " << i << " of branch " << branch.side << " at " << branch.cyclePoint;
            // An orbit that never neared the saddle was not followed along the manifold.
            EXPECT_LE(followed.closest, kNearTheSaddle / 10 * PointSize(m.saddle.points[0].at))
                << "point " << i << " of branch " << branch.side << " at " << branch.cyclePoint;
        }
    }
}

TEST_P(CurvedManifolds, StableBranchesConvergeToTheSaddleUnderTheMap) {
    const CurvedSaddle& c = GetParam();
    ExpectWithinTheManifold(Compute(c.map, c.start, c.period, Fine()), ManifoldKind::Stable,
                            Forwards(c.map, c.period));
}

// The saddles of an equation with its inverse in the table, through which the unstable points
// are followed back.
class InvertibleManifolds : public CurvedManifolds {};

// The same backwards for the unstable branches.
TEST_P(InvertibleManifolds, UnstableBranchesConvergeToTheSaddleUnderTheInverse) {
    const CurvedSaddle& c = GetParam();
    ExpectWithinTheManifold(Compute(c.map, c.start, c.period, Fine()), ManifoldKind::Unstable,
                            Backwards(c.map, c.period));
}

// Control equation 3 has no inverse in the table, and a22 x(n−1)² gives each point two
// preimages, which meet on the fold where ∂F/∂x(n−1) = 0 and a branch may cross it: the one on
// the branch is closed by Newton's method on F in x(n−1) from the branch's curve a level of its
// parametrisation before (the preimage, for a fixed point whose unstable multiplier is
// positive), or from the saddle before the first level.
MapPoint NewtonPreimage(const MapParameters& m, MapPoint w, Extended guess) {
    Extended u = guess;
    for (int step = 0; step < 60; ++step) {
        const MapPoint z{w.previous, u};
        Slopes slopes{};
        MapPoint image;
        WithMap(m, [&](auto k) {
            slopes = SlopesAt<decltype(k)::value>(m, z);
            image = StepMap<decltype(k)::value>(m, z);
        });
        if (slopes.dPrevious == 0) break;
        const Extended du = (image.current - w.current) / slopes.dPrevious;
        u -= du;
        if (std::fabs(du) <= 0x1p-56L * std::max<Extended>(1, std::fabs(u))) return {w.previous, u};
    }
    ADD_FAILURE() << "Newton's method closes no preimage of (" << static_cast<double>(w.previous)
                  << "; " << static_cast<double>(w.current) << ")";
    return w;
}

Round NewtonBackwards(const MapParameters& m, const Saddle& saddle) {
    return [&m, &saddle](const ManifoldBranch& branch, std::size_t n, MapPoint z, int round) {
        const Extended sigma = branch.points[n].sigma - static_cast<Extended>(round + 1);
        Extended guess = saddle.points[branch.cyclePoint].at.previous;
        if (sigma >= 0) {
            const std::optional<MapPoint> before =
                CurveOf(m, saddle, branch.cyclePoint, branch.side, branch.kind)->At(sigma);
            if (!before) ADD_FAILURE() << "no curve at σ = " << static_cast<double>(sigma);
            if (before) guess = before->previous;
        }
        return NewtonPreimage(m, z, guess);
    };
}

class EquationThreeManifolds : public CurvedManifolds {};

// Every point of both kinds of branch within 10^-10 of the manifold.
TEST_P(EquationThreeManifolds, EveryPointLiesOnTheManifoldForwardAndBackward) {
    const CurvedSaddle& c = GetParam();
    const SaddleManifolds m = Compute(c.map, c.start, c.period, Fine());
    ASSERT_EQ(m.saddle.period, 1u);
    ASSERT_GT(m.saddle.multipliers[0].re, 1);
    ASSERT_LT(std::fabs(m.saddle.multipliers[1].re), 1);
    ASSERT_TRUE(m.stableGrows);
    ExpectWithinTheManifold(m, ManifoldKind::Stable, Forwards(c.map, 1), 1);
    ExpectWithinTheManifold(m, ManifoldKind::Unstable, NewtonBackwards(c.map, m.saddle), 1);
}

// The distance of z from the nearest segment of the branches of one kind.
Extended FromCurve(const SaddleManifolds& m, ManifoldKind kind, MapPoint z) {
    Extended nearest = INFINITY;
    for (const ManifoldBranch& branch : m.branches) {
        if (branch.kind != kind) continue;
        for (std::size_t i = 1; i < branch.points.size(); ++i) {
            const MapPoint a = OnMap(branch.points[i - 1]), b = OnMap(branch.points[i]);
            const Extended u0 = b.current - a.current, u1 = b.previous - a.previous;
            const Extended length2 = (u0 * u0) + (u1 * u1);
            Extended t =
                length2 > 0
                    ? (((z.current - a.current) * u0) + ((z.previous - a.previous) * u1)) / length2
                    : 0;
            t = std::clamp<Extended>(t, 0, 1);
            nearest = std::min(nearest, Distance(z, {a.current + (t * u0), a.previous + (t * u1)}));
        }
    }
    return nearest;
}

// Its chords stand off the curve by less than the bend bound; the image of a point within the
// first third of a branch lies within the length grown.
TEST_P(CurvedManifolds, UnstableManifoldMapsOntoItself) {
    const CurvedSaddle& c = GetParam();
    const ManifoldControl control = Fine();
    const SaddleManifolds m = Compute(c.map, c.start, c.period, control);
    for (const ManifoldBranch& branch : m.branches) {
        if (branch.kind != ManifoldKind::Unstable) continue;
        for (std::size_t i = 1; i < branch.points.size(); i += 5) {
            if (branch.points[i].s > control.length / 3) break;
            const MapPoint image = Forward(c.map, OnMap(branch.points[i]));
            EXPECT_LE(FromCurve(m, ManifoldKind::Unstable, image), control.largestBend)
                << "point " << i << " of branch " << branch.side;
        }
    }
}

const CurvedSaddle kHenonFixedPoint{"HenonFixedPoint", kHenon, Point(0.01L, 0.01L), 1};
const CurvedSaddle kHenonTwoCycle{"HenonTwoCycle", kHenon, Point(0.34L, -1.1L), 2};
const CurvedSaddle kEquationThreeAtZero{
    "ControlEquation3", {kControl3, 1, 1.5L, 1}, Point(0.01L, 0.01L), 1};

INSTANTIATE_TEST_SUITE_P(Saddles, InvertibleManifolds,
                         ::testing::Values(kHenonFixedPoint, kHenonTwoCycle),
                         [](const auto& row) { return row.param.name; });

INSTANTIATE_TEST_SUITE_P(Saddles, CurvedManifolds,
                         ::testing::Values(kHenonFixedPoint, kHenonTwoCycle,
                                           // Its stable manifold grows by Newton's method on
                                           // preimages: a22 x(n−1)² leaves two.
                                           kEquationThreeAtZero),
                         [](const auto& row) { return row.param.name; });

// Multipliers 2 and −0,5 at 0; (3 ± √17)/4, some 1,78 and −0,28, at 1.
INSTANTIATE_TEST_SUITE_P(Saddles, EquationThreeManifolds,
                         ::testing::Values(kEquationThreeAtZero,
                                           CurvedSaddle{"ControlEquation3AtOne",
                                                        {kControl3, -1.5L, 1.5L, 1},
                                                        Point(1.01L, 1.01L),
                                                        1}),
                         [](const auto& row) { return row.param.name; });

TEST(Manifolds, SameBytesOnEveryThreadCount) {
    std::string first;
    for (const int threads : {1, 2, 5}) {
        const SaddleManifolds m = Compute(kHenon, Point(0.34L, -1.1L), 2, {}, threads);
        std::ostringstream csv;
        WriteManifoldsCsv(csv, m);
        for (const std::string& line : SaddleLines(m)) csv << line << '\n';
        if (first.empty()) first = csv.str();
        EXPECT_EQ(csv.str(), first) << threads << " threads";
    }
}

// A branch's steps of the map look at the thread's stop request: a set one ends it at once.
TEST(Manifolds, ABranchSeesTheStopRequest) {
    const Saddle saddle = FindSaddle(kHenon, Point(0.01L, 0.01L), 1);
    const std::atomic<bool> stop{true};
    const StopScope scope(&stop);
    for (const ManifoldKindEntry& kind : kManifoldKinds) {
        EXPECT_THROW(GrowBranch(kHenon, saddle, 0, 0, kind.kind, {}), RunStopped) << kind.batchName;
    }
}

TEST(Manifolds, WithoutAnInverseNearTheSaddleOnlyTheUnstableBranchesGrow) {
    // The logistic map 3,5 x (1 − x) at its fixed point 1 − 1/3,5: multipliers −1,5 and 0.
    const SaddleManifolds m = Compute({kControl1, -3.5L, 3.5L, 0}, Point(0.7L, 0.7L), 1);
    EXPECT_FALSE(m.stableGrows);
    EXPECT_EQ(m.branches.size(), 2u);
    EXPECT_EQ(Count(m, ManifoldKind::Unstable), 2u);
}

TEST(Manifolds, RefusesWhatIsNoSaddleAndALengthBeyondTheCap) {
    EXPECT_TRUE(ThrowsWith<RunRefusedError>(
        [] {
            Compute({kTest, 0.2L, 0.3L, 0}, Point(0.1L, 0.1L), 1);
        },
        "не седло"));
    ManifoldControl tooLong;
    tooLong.length = 1e6L;
    EXPECT_TRUE(ThrowsWith<RunRefusedError>(
        [&] { Compute(kHenon, Point(0.01L, 0.01L), 1, tooLong); }, "Слишком много точек"));
}

}  // namespace
}  // namespace orbitscope
