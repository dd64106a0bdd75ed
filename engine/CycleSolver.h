// Cycles of the map in Extended: F^p with the product of the Jacobians along the way, Newton's
// method on F^p(z) = z, the least period of a closed cycle and its multipliers. Every analysis
// that needs a cycle (the true period, the regimes, the attractor counts, the bifurcation
// curves) closes it here, with these constants.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/MapOrbit.h"

namespace orbitscope {

// Newton's method has closed a cycle when F^p(z) − z is this small against the cycle's size.
inline constexpr Extended kCycleCloses = 0x1p-56L;
// Newton steps before a cycle is given up. Where M − I is singular (a fold, two cycles about to
// meet) the residual is quadratic in the error and each step only halves it: from the 10^-6 the
// orbit's end proposes a cycle to, Extended's precision takes some 40 such steps.
inline constexpr int kCycleNewtonSteps = 60;
// A closed cycle of period p is one of period d when every one of its points comes back this
// close after d steps. The rounding of those steps, grown along the cycle, leaves some 10^-14
// (about a thousand times the precision Newton's method closes to); the two halves of a cycle
// just after a doubling pass within 10^-7 at some points but stay 10^-5 apart at others.
inline constexpr Extended kCycleClosesSooner = 1e-10L;
// A multiplier this close to the unit circle is on it: the product along a cycle of up to 250
// steps keeps its rounding some 10^5 times below this.
inline constexpr Extended kCycleNeutral = 1e-12L;

// M − I this close to singular (relative to its entries squared): a fold, or two cycles meeting.
inline constexpr Extended kCycleSingular = 1e-8L;

// A 2 × 2 matrix [[a, b], [c, d]], the identity unless given.
struct CycleMatrix {
    Extended a = 1, b = 0, c = 0, d = 1;
};

// Inline: the steps of every cycle and every look for one multiply and compare with them.
inline CycleMatrix Product(const CycleMatrix& x, const CycleMatrix& y) {
    return {Checked((x.a * y.a) + (x.b * y.c)), Checked((x.a * y.b) + (x.b * y.d)),
            Checked((x.c * y.a) + (x.d * y.c)), Checked((x.c * y.b) + (x.d * y.d))};
}

// J·M with J = [[s.dCurrent, s.dPrevious], [1, 0]], the map's Jacobian.
inline CycleMatrix JacobianTimes(const Slopes& s, const CycleMatrix& m) {
    return {Checked((s.dCurrent * m.a) + (s.dPrevious * m.c)),
            Checked((s.dCurrent * m.b) + (s.dPrevious * m.d)), m.a, m.b};
}

inline Extended Determinant(const CycleMatrix& m) {
    return (m.a * m.d) - (m.b * m.c);
}

// Whether M − I is within kCycleSingular of singular.
inline bool FoldLike(const CycleMatrix& m) {
    const Extended a = m.a - 1, d = m.d - 1;
    const Extended scale =
        1 + std::max({std::fabs(a), std::fabs(d), std::fabs(m.b), std::fabs(m.c)});
    return std::fabs((a * d) - (m.b * m.c)) <= kCycleSingular * scale * scale;
}

// The larger of 1 and the point's coordinates' moduli: what a cycle's tolerances are relative to.
inline Extended PointSize(MapPoint z) {
    return std::max<Extended>({1, std::fabs(z.current), std::fabs(z.previous)});
}

inline Extended PointDistance(MapPoint a, MapPoint b) {
    return std::max(std::fabs(a.current - b.current), std::fabs(a.previous - b.previous));
}

// An eigenvalue of the cycle's Jacobian product, complex where the product has none real.
struct Multiplier {
    Extended re = 0;
    Extended im = 0;
    Extended Modulus() const { return std::hypot(re, im); }
};

// Both multipliers inside the unit circle; the larger on it, to the rounding of the product along
// the cycle (every orbit of a rotation by a rational angle); or one outside it.
enum class Stability : std::uint8_t { Stable, Neutral, Unstable };

// The eigenvalues of `m`, by modulus, largest first.
std::array<Multiplier, 2> MultipliersOf(const CycleMatrix& m);
Stability StabilityOf(const std::array<Multiplier, 2>& multipliers);

struct TrueCycle {
    unsigned period = 0;
    std::vector<Extended> points;           // x of each point, in the orbit's order
    std::array<Multiplier, 2> multipliers;  // by modulus, largest first
    Stability stability = Stability::Unstable;

    bool Stable() const { return stability == Stability::Stable; }
};

// One round of a cycle from a point: where p steps take it, the product M of the Jacobians
// along the way, and the largest |x| on the way.
struct CycleRound {
    MapPoint end;
    CycleMatrix product;
    Extended size = 0;
};

template <int k>
CycleRound AroundCycle(const MapParameters& map, MapPoint z, unsigned p) {
    CycleRound round;
    for (unsigned i = 0; i < p; ++i) {
        round.product = JacobianTimes(SlopesAt<k>(map, z), round.product);
        round.size = std::max({round.size, std::fabs(z.current), std::fabs(z.previous)});
        z = StepMap<k>(map, z);
    }
    round.end = z;
    return round;
}

// Newton's step for G(z) = F^p(z) − z: (M − I) dz = −G. Where M − I is exactly singular, as
// between two cycles a distance s apart whose residual is about s² times the slopes, a step of
// the residual's root leaves the point where they meet towards one.
inline MapPoint NewtonStep(MapPoint z, MapPoint end, const CycleMatrix& m) {
    const Extended g0 = end.current - z.current, g1 = end.previous - z.previous;
    const Extended a = m.a - 1, d = m.d - 1;
    const Extended determinant = (a * d) - (m.b * m.c);
    if (determinant == 0) {
        const Extended nudge = std::sqrt(PointDistance(end, z));
        return {z.current + nudge, z.previous + nudge};
    }
    return {z.current - (((d * g0) - (m.b * g1)) / determinant),
            z.previous - (((a * g1) - (m.c * g0)) / determinant)};
}

// Newton's method on F^p(z) = z from `z`, with `around(z)` giving the round (a CycleRound, or a
// richer one with its end, product and size). The cycle is closed when its residual is within
// kCycleCloses of the cycle's own size, or when both the residual and the step are within it of
// the point's size (a cycle through 0, whose residual vanishes only with the point): between two
// fixed points about to meet at 0 the residual is quadratic in their distance and is no proof of
// a cycle. Once closed it goes on while the residual still falls, so that the point, and the
// multipliers taken along the cycle from it, hold to Extended's last bits. `z` is left at the
// best point; the round there when closed, none when not.
template <class Round, class Around>
std::optional<Round> CloseCycle(MapPoint& z, Around&& around) {
    std::optional<Round> best;
    MapPoint bestPoint = z;
    Extended bestResidual = 0;
    bool closed = false;
    for (int step = 0; step < kCycleNewtonSteps; ++step) {
        Round round = around(z);
        const Extended residual = PointDistance(round.end, z);
        if (closed && residual >= bestResidual) break;  // the rounding is reached
        const MapPoint next = NewtonStep(z, round.end, round.product);
        const Extended moved = PointDistance(next, z);
        closed = closed || residual <= kCycleCloses * round.size ||
                 (residual <= kCycleCloses * PointSize(z) && moved <= kCycleCloses * PointSize(z));
        bestPoint = z;
        bestResidual = residual;
        best = std::move(round);
        if (residual == 0 || moved == 0) break;
        z = next;
        if (Escaped(z)) break;
    }
    z = bestPoint;
    if (!closed) return std::nullopt;
    return best;
}

template <int k>
std::optional<CycleRound> CloseCycle(const MapParameters& map, MapPoint& z, unsigned p) {
    return CloseCycle<CycleRound>(z, [&](MapPoint from) { return AroundCycle<k>(map, from, p); });
}

// The least period d of the closed cycle of period p through `z`: the least divisor of p after
// which every point of the cycle comes back within kCycleClosesSooner.
template <int k>
unsigned LeastPeriod(const MapParameters& map, MapPoint z, unsigned p) {
    std::vector<MapPoint> around{z};
    for (unsigned i = 1; i < 2 * p; ++i) around.push_back(StepMap<k>(map, around.back()));
    for (unsigned d = 1; d < p; ++d) {
        if (p % d != 0) continue;
        bool sooner = true;
        for (unsigned i = 0; i < p && sooner; ++i) {
            sooner = PointDistance(around[i + d], around[i]) <=
                     kCycleClosesSooner * PointSize(around[i]);
        }
        if (sooner) return d;
    }
    return p;
}

// The cycle through `z`, closed at period p: reduced to its least period, its points and
// multipliers. Closed at a multiple of its period, where F^p − I may be ill conditioned (the
// logistic 12-cycle at r = 3,849 has the multiplier 0,895 at 24), the point is off by some
// hundred times Extended's rounding, and the multipliers with it; closed again at its least
// period they hold.
template <int k>
TrueCycle CycleThrough(const MapParameters& map, MapPoint z, unsigned p) {
    const unsigned least = LeastPeriod<k>(map, z, p);
    if (least < p) CloseCycle<k>(map, z, least);
    TrueCycle cycle;
    cycle.period = least;
    CycleMatrix product;
    for (unsigned i = 0; i < least; ++i) {
        cycle.points.push_back(z.current);
        product = JacobianTimes(SlopesAt<k>(map, z), product);
        z = StepMap<k>(map, z);
    }
    cycle.multipliers = MultipliersOf(product);
    cycle.stability = StabilityOf(cycle.multipliers);
    return cycle;
}

}  // namespace orbitscope
