// Branch switching from a cycle's curves to other cycles': at a flip point the doubled cycle is
// born, and its own flip curve is followed in turn (the period-doubling cascade); at a resonance
// p:q of a Neimark–Sacker curve the q-fold cycle is born on the invariant circle, and the two
// fold curves that bound its Arnold tongue are followed from there.
#pragma once

#include <numbers>
#include <numeric>
#include <optional>
#include <vector>

#include "engine/TracedCurve.h"

namespace orbitscope::curve_tracing {

inline Extended DiagonalOf(const PlaneRectangle& r) {
    return std::hypot(r.a1To - r.a1From, r.a2To - r.a2From);
}

// Whether a curve of this kind and period already passes within `near` of `at`.
inline bool Known(const std::vector<TracedCurve>& curves, CurveKind kind, unsigned period,
                  PlanePoint at, Extended near) {
    for (const TracedCurve& traced : curves) {
        if (traced.curve.kind != kind || traced.curve.period != period) continue;
        for (const PlanePoint& p : traced.curve.points) {
            if (Length({p.a1 - at.a1, p.a2 - at.a2}) <= near) return true;
        }
    }
    return false;
}

inline PlanePoint Normal(PlanePoint tangent) {
    return {-tangent.a2, tangent.a1};
}

inline PlanePoint Minus(PlanePoint v) {
    return {-v.a1, -v.a2};
}

// Marches from `z` at `from` along `direction` while the cycle stays stable; its next state
// where it is not, or none where it is lost or the rectangle ends.
struct Crossing {
    CurveKind kind;
    Extended s;     // how far along: the stable point at s, the unstable one at s + step
    Extended step;  // the march's step there
    MapPoint zBefore, z;
};

template <int k>
std::optional<Crossing> MarchToBoundary(const MapParameters& map, unsigned period,
                                        const PlaneRectangle& rectangle, PlanePoint from,
                                        PlanePoint direction, MapPoint z, Extended s,
                                        Extended step) {
    MapPoint zBefore = z;
    const Extended shortest = step / 1024;
    bool first = true;
    for (std::uint64_t n = 0;; ++n) {
        PollStopAt(n);
        const PlanePoint a = Along(from, direction, s + step);
        if (!Inside(rectangle, a)) return std::nullopt;
        MapPoint next = first ? z : Extrapolated(zBefore, z, 1);
        const std::optional<Round> round = CycleAt<k>(WithA(map, a), next, period);
        if (!round) {
            // Newton's method may close the cycle from nearer.
            if (step <= shortest) return std::nullopt;
            step /= 2;
            first = true;
            continue;
        }
        if (const std::optional<CurveKind> kind = Crossed(MultipliersOf(round->product))) {
            return Crossing{*kind, s, step, z, next};
        }
        s += step;
        zBefore = z;
        z = next;
        first = false;
    }
}

// From the flip point `seed` of the period-`period` cycle: the doubled cycle, just past the
// flip on the side where the cycle is unstable, is found along the flip's eigenvector and
// marched on until it is unstable in turn; the boundary met is followed, and when it is the
// doubled cycle's flip the cascade goes on from there while the period stays within `upTo`.
template <int k>
void AddCascade(const MapParameters& map, const PlaneRectangle& rectangle, OnCurve seed,
                unsigned period, unsigned upTo, std::vector<TracedCurve>& out) {
    const Extended diagonal = DiagonalOf(rectangle);
    // The march's step: the curves' longest at first, then a sixteenth of the last level's
    // distance, as the cascade's levels draw closer some 4,67 times each.
    Extended step = diagonal / 1000;
    while (period <= upTo / 2) {
        const unsigned doubled = 2 * period;
        PlanePoint across = Normal(seed.tangent);
        MapPoint w = seed.z;
        const std::optional<Round> past =
            CycleAt<k>(WithA(map, Along(seed.at, across, step)), w, period);
        if (!past) return;
        if (MultipliersOf(past->product)[0].Modulus() < 1) across = Minus(across);
        const ComplexVector q = EigenvectorOf(seed.round.product, Complex{-1});
        const PlanePoint a = Along(seed.at, across, step);
        std::optional<Round> born;
        MapPoint z;
        for (const Extended offset : {1e-3L, 3e-3L, 1e-2L, 3e-2L, 1e-1L, 3e-1L}) {
            const Extended size = offset * PointSize(seed.z);
            z = {seed.z.current + (size * q[0].real()), seed.z.previous + (size * q[1].real())};
            born = CycleAt<k>(WithA(map, a), z, doubled);
            if (born) break;
        }
        // A subcritical flip's doubled cycle lies on the stable side and is unstable: no cascade.
        if (!born || MultipliersOf(born->product)[0].Modulus() >= 1) return;
        const std::optional<Crossing> crossing =
            MarchToBoundary<k>(map, doubled, rectangle, seed.at, across, z, step, step);
        if (!crossing) return;
        const Tracer<k> tracer(map, doubled, rectangle, crossing->kind);
        const PlanePoint guess = Along(seed.at, across, crossing->s + (crossing->step / 2));
        const std::optional<OnCurve> first =
            tracer.Correct(guess, Extrapolated(crossing->zBefore, crossing->z, 0.5L),
                           {seed.tangent, {0, 0}, guess, crossing->z});
        if (!first || !Inside(rectangle, first->at)) return;
        if (!Known(out, crossing->kind, doubled, first->at, step)) {
            out.push_back(FollowBothWays(tracer, map, doubled, *first));
        }
        if (crossing->kind != CurveKind::Flip) return;
        step = std::min(diagonal / 1000,
                        Length({first->at.a1 - seed.at.a1, first->at.a2 - seed.at.a2}) / 16);
        seed = *first;
        period = doubled;
    }
}

// The point of the Neimark–Sacker curve between points i − 1 and i where tr M = `trace`, by the
// secant method on the trace along the curve, each iterate corrected onto it across its tangent.
template <int k>
std::optional<OnCurve> ResonanceBetween(const Tracer<k>& tracer, const OnCurve& before,
                                        const OnCurve& after, Extended trace) {
    OnCurve lo = before, hi = after;
    std::optional<OnCurve> at;
    for (int i = 0; i < 8; ++i) {
        const Extended t0 = Tracer<k>::Trace(lo), t1 = Tracer<k>::Trace(hi);
        if (t1 == t0) break;
        const Extended f = (trace - t0) / (t1 - t0);
        const PlanePoint guess{lo.at.a1 + (f * (hi.at.a1 - lo.at.a1)),
                               lo.at.a2 + (f * (hi.at.a2 - lo.at.a2))};
        const MapPoint z{lo.z.current + (f * (hi.z.current - lo.z.current)),
                         lo.z.previous + (f * (hi.z.previous - lo.z.previous))};
        at = tracer.Correct(guess, z, {lo.tangent, {0, 0}, guess, z});
        if (!at) return std::nullopt;
        const Extended miss = Tracer<k>::Trace(*at) - trace;
        if (std::fabs(miss) <= 1e-15L) break;
        // Keep the pair that brackets the trace.
        ((Tracer<k>::Trace(lo) - trace) * miss < 0 ? hi : lo) = *at;
    }
    return at;
}

// The orbit of F^period from `z` about the cycle's point `centre`: its mean turn a round, in
// turns (its sense dropped), over `rounds` rounds after as many to settle; `z` is left at its end.
template <int k>
std::optional<Extended> TurnsOf(const MapParameters& map, MapPoint centre, MapPoint& z,
                                unsigned period, unsigned rounds) {
    Extended turned = 0;
    try {
        for (unsigned n = 0; n < 2 * rounds; ++n) {
            PollStopAt(n);
            const MapPoint before = z;
            for (unsigned i = 0; i < period; ++i) z = StepMap<k>(map, z);
            if (Escaped(z)) return std::nullopt;
            if (n < rounds) continue;
            const Extended x0 = before.current - centre.current;
            const Extended y0 = before.previous - centre.previous;
            const Extended x1 = z.current - centre.current, y1 = z.previous - centre.previous;
            turned += std::atan2((x0 * y1) - (y0 * x1), (x0 * x1) + (y0 * y1));
        }
    } catch (const FloatingPointError&) {
        return std::nullopt;
    }
    return std::fabs(turned) / (2 * std::numbers::pi_v<Extended> * rounds);
}

// A thin tongue's folds on the line along the Neimark–Sacker curve at `distance` from `root`, on
// the side of the attracting invariant circle: the orbit on the circle turns `rotations`/q a
// round only inside the tongue, so bisection on its turn finds a point where the q-fold cycle
// closes, and bisection on where that cycle vanishes, each way along the line, a fold of each
// side. Newton's method from the circle misses them: there the turn at the root's distance
// is off `rotations`/q by more than the tongue is wide.
template <int k>
std::vector<OnCurve> FoldsAcrossTongue(const MapParameters& map, const Tracer<k>& tracer,
                                       const OnCurve& root, unsigned period, unsigned rotations,
                                       unsigned q, Extended l1, Extended distance) {
    std::vector<OnCurve> folds;
    PlanePoint across = Normal(root.tangent);
    for (int side = 0; side < 2; ++side, across = Minus(across)) {
        const PlanePoint a = Along(root.at, across, distance);
        MapPoint centre = root.z;
        const std::optional<Round> base = CycleAt<k>(WithA(map, a), centre, period);
        if (!base) continue;
        const Extended alpha = std::sqrt(std::fabs(Determinant(base->product))) - 1;
        if (alpha <= 0) continue;  // the circle attracts where the cycle has lost stability
        const Extended radius = std::sqrt(-alpha / l1);
        const ComplexVector v = EigenvectorOf(base->product, RotationOf(base->product));
        const MapPoint onCircle{2 * radius * v[0].real(), 2 * radius * v[1].real()};
        const Extended target = static_cast<Extended>(rotations) / q;
        // The turn's miss at t along the line; none where the orbit is lost. `inside` is the
        // q-fold cycle's point where it closes there.
        std::optional<MapPoint> inside;
        const auto missAt = [&](Extended t) -> std::optional<Extended> {
            const MapParameters at = WithA(map, Along(a, root.tangent, t));
            MapPoint c = centre;
            if (!CycleAt<k>(at, c, period)) return std::nullopt;
            MapPoint z{c.current + onCircle.current, c.previous + onCircle.previous};
            const std::optional<Extended> turns = TurnsOf<k>(at, c, z, period, 64 * q);
            if (!turns) return std::nullopt;
            if (CycleAt<k>(at, z, q * period)) inside = z;
            return *turns - target;
        };
        // The turn's miss changes sign across the tongue: between the nearest pair of a scan
        // along the line whose misses differ in sign.
        constexpr int kScan = 16;
        const Extended reach = 8 * distance;
        std::optional<Extended> before;
        Extended tLow = 0, tHigh = 0, tIn = 0;
        bool bracketed = false;
        for (int j = -kScan; j <= kScan && !inside && !bracketed; ++j) {
            const Extended t = reach * j / kScan;
            const std::optional<Extended> miss = missAt(t);
            if (miss && before && (*miss < 0) != (*before < 0)) {
                tLow = t - (reach / kScan);
                tHigh = t;
                bracketed = true;
            }
            before = miss;
            tIn = t;
        }
        if (!inside && !bracketed) continue;
        const bool lowBelow = bracketed && *before >= 0;
        for (int i = 0; i < 48 && !inside; ++i) {
            tIn = (tLow + tHigh) / 2;
            const std::optional<Extended> miss = missAt(tIn);
            if (!miss) break;
            ((*miss < 0) == lowBelow ? tLow : tHigh) = tIn;
        }
        if (!inside) continue;
        // Each way along the line to where the q-fold cycle vanishes, in steps that double from
        // a small one so that each continues the last, then by bisection: a fold of each side.
        for (const Extended sense : {-1.0L, 1.0L}) {
            Extended there = tIn, beyond = tIn;
            MapPoint z = *inside;
            for (Extended h = distance * 1e-6L; h < reach; h *= 2) {
                MapPoint w = z;
                if (!CycleAt<k>(WithA(map, Along(a, root.tangent, there + (sense * h))), w,
                                q * period)) {
                    beyond = there + (sense * h);
                    break;
                }
                there += sense * h;
                z = w;
            }
            if (beyond == tIn) continue;
            for (int i = 0; i < 48; ++i) {
                const Extended t = (there + beyond) / 2;
                MapPoint w = z;
                if (CycleAt<k>(WithA(map, Along(a, root.tangent, t)), w, q * period)) {
                    there = t;
                    z = w;
                } else {
                    beyond = t;
                }
            }
            const PlanePoint edge = Along(a, root.tangent, there);
            if (std::optional<OnCurve> fold = tracer.Correct(edge, z, {across, {0, 0}, edge, z})) {
                folds.push_back(*fold);
            }
        }
    }
    return folds;
}

// The two fold curves of the q-fold cycle from the resonance point `root`, `rotations`/q of a
// turn: across the Neimark–Sacker curve on the side of the invariant circle, the q-fold cycle's
// points lie on the circle of the normal form's radius; Newton's method from points of it at
// several phases finds where the cycle's saddle and node meet on a line along the curve, and
// where it misses a thin tongue's folds, the orbit's turn across the tongue finds them.
template <int k>
void AddTongue(const MapParameters& map, const PlaneRectangle& rectangle, const OnCurve& root,
               unsigned period, unsigned rotations, unsigned q, std::vector<TracedCurve>& out) {
    Extended l1 = 0;
    try {
        const CycleJet jet = JetAround<k>(WithA(map, root.at), root.z, period);
        if (!jet.constantDeterminant) l1 = NeimarkSackerCoefficient(jet);
    } catch (const FloatingPointError&) {
    }
    // A degenerate Neimark–Sacker point has no circle of known radius to seed the tongue.
    if (l1 == 0) return;
    const unsigned tonguePeriod = q * period;
    const Tracer<k> tracer(map, tonguePeriod, rectangle, CurveKind::Fold, true);
    const Extended diagonal = DiagonalOf(rectangle);
    const auto distanceTo = [&](PlanePoint p) {
        return Length({p.a1 - root.at.a1, p.a2 - root.at.a2});
    };
    std::vector<OnCurve> tried;  // each fold point met, a tongue's or another fold's
    int tongues = 0;
    // The fold through `fold`, kept when it runs into the resonance: another fold of a q-fold
    // cycle that passes near it does not end there.
    const auto takeFold = [&](const OnCurve& fold, Extended distance) {
        TracedCurve traced = FollowBothWays(tracer, map, tonguePeriod, fold);
        BifurcationCurve& curve = traced.curve;
        const bool atFront = distanceTo(curve.points.front()) <= distanceTo(curve.points.back());
        if (distanceTo(atFront ? curve.points.front() : curve.points.back()) > distance / 4) {
            return false;
        }
        const NormalForm form = atFront ? curve.forms.front() : curve.forms.back();
        curve.points.insert(atFront ? curve.points.begin() : curve.points.end(), root.at);
        curve.forms.insert(atFront ? curve.forms.begin() : curve.forms.end(), form);
        curve.special.push_back({SpecialKind::TongueRoot, root.at, form.coefficient});
        out.push_back(std::move(traced));
        return true;
    };
    for (const Extended fraction : {3e-2L, 1e-2L, 3e-3L}) {
        const Extended distance = fraction * diagonal;
        PlanePoint across = Normal(root.tangent);
        for (int side = 0; side < 2 && tongues < 2; ++side, across = Minus(across)) {
            const PlanePoint a = Along(root.at, across, distance);
            MapPoint centre = root.z;
            const std::optional<Round> base = CycleAt<k>(WithA(map, a), centre, period);
            if (!base) continue;
            const Extended alpha = std::sqrt(std::fabs(Determinant(base->product))) - 1;
            if (alpha * l1 >= 0) continue;  // no invariant circle on this side
            const Extended radius = std::sqrt(-alpha / l1);
            const ComplexVector v = EigenvectorOf(base->product, RotationOf(base->product));
            constexpr int kPhases = 32;
            for (int j = 0; j < kPhases && tongues < 2; ++j) {
                PollStop();
                const Extended phase = 2 * std::numbers::pi_v<Extended> * j / (kPhases * q);
                const Complex w = std::polar(radius, phase);
                const MapPoint z{centre.current + (2 * (w * v[0]).real()),
                                 centre.previous + (2 * (w * v[1]).real())};
                const std::optional<OnCurve> fold = tracer.Correct(a, z, {across, {0, 0}, a, z});
                if (!fold || !Inside(rectangle, fold->at) || distanceTo(fold->at) > 4 * distance) {
                    continue;
                }
                bool same = false;
                for (const OnCurve& other : tried) {
                    same = same || Length({fold->at.a1 - other.at.a1, fold->at.a2 - other.at.a2}) <=
                                       distance * 1e-9L;
                }
                if (same || Known(out, CurveKind::Fold, tonguePeriod, fold->at, diagonal / 1e6L)) {
                    continue;
                }
                tried.push_back(*fold);
                if (takeFold(*fold, distance)) ++tongues;
            }
        }
        if (tongues == 2) break;
    }
    // Both folds met, or a repelling circle, on which no orbit settles.
    if (tongues == 2 || l1 > 0) return;
    const Extended distance = 1e-2L * diagonal;
    for (const OnCurve& fold :
         FoldsAcrossTongue<k>(map, tracer, root, period, rotations, q, l1, distance)) {
        if (tongues < 2 && Inside(rectangle, fold.at) &&
            !Known(out, CurveKind::Fold, tonguePeriod, fold.at, diagonal / 1e6L) &&
            takeFold(fold, distance)) {
            ++tongues;
        }
    }
}

// The tongues of each resonance p:q, 5 <= q <= `upTo`, p < q / 2 prime to q, on the curve,
// while the tongue's period stays within kMostBranchPeriod.
template <int k>
void AddTongues(const MapParameters& map, const PlaneRectangle& rectangle, const TracedCurve& curve,
                unsigned upTo, std::vector<TracedCurve>& out) {
    const unsigned period = curve.curve.period;
    const Tracer<k> tracer(map, period, rectangle, CurveKind::NeimarkSacker);
    const std::vector<OnCurve>& points = curve.points;
    for (unsigned q = 5; q <= upTo && q * period <= kMostBranchPeriod; ++q) {
        for (unsigned p = 1; 2 * p < q; ++p) {
            PollStop();
            if (std::gcd(p, q) != 1) continue;
            const Extended trace = 2 * std::cos(2 * std::numbers::pi_v<Extended> * p / q);
            for (std::size_t i = 1; i < points.size(); ++i) {
                PollStopAt(i);
                const Extended t0 = Tracer<k>::Trace(points[i - 1]) - trace;
                const Extended t1 = Tracer<k>::Trace(points[i]) - trace;
                if (t0 == 0 || (t1 != 0 && (t0 < 0) == (t1 < 0))) continue;
                const std::optional<OnCurve> root =
                    ResonanceBetween(tracer, points[i - 1], points[i], trace);
                if (root) AddTongue<k>(map, rectangle, *root, period, p, q, out);
            }
        }
    }
}

}  // namespace orbitscope::curve_tracing
