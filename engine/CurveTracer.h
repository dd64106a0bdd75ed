// Following one bifurcation curve of a cycle in the (a1, a2) plane. At each (a1, a2) the cycle's
// point z is closed by Newton's method on F^p(z) = z; the curve is the zero set of the defining
// function g of its kind, of the product M of the Jacobians along the cycle: det(M − I) for a
// fold, det(M + I) for a flip, det M − 1 for Neimark–Sacker. The derivatives of z, M and so g
// by z, a1 and a2 are carried along the cycle exactly, from the slopes and their closed-form
// derivatives, and g's gradient in the plane is its total derivative with z following the cycle
// (its partial derivative where M − I is singular, as on a fold). Each step predicts along the
// tangent and corrects by Newton's method on g = 0 with the pseudo-arclength condition.
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "engine/BifurcationCurves.h"
#include "platform/Errors.h"
#include "platform/StopPoll.h"

namespace orbitscope::curve_tracing {

inline CycleMatrix Plus(const CycleMatrix& x, const CycleMatrix& y) {
    return {x.a + y.a, x.b + y.b, x.c + y.c, x.d + y.d};
}

// d det M from dM.
inline Extended DetChange(const CycleMatrix& m, const CycleMatrix& dm) {
    return ((dm.a * m.d) + (m.a * dm.d)) - ((dm.b * m.c) + (m.b * dm.c));
}

// The variables z's derivatives are taken by: x(n) and x(n-1) of the cycle's point, a1, a2.
constexpr int kVariables = 4;

// The cycle from `z`: where p steps take it, M, and the derivatives of both by the variables.
struct Round {
    MapPoint end;
    Extended size = 0;  // the largest |x| along the cycle
    CycleMatrix product;
    std::array<MapPoint, kVariables> endBy{};  // d end / d variable
    std::array<CycleMatrix, kVariables> productBy{};
};

template <int k>
Round Around(const MapParameters& map, MapPoint z, unsigned p) {
    Round r;
    r.endBy = {MapPoint{1, 0}, MapPoint{0, 1}, MapPoint{0, 0}, MapPoint{0, 0}};
    r.productBy.fill(CycleMatrix{0, 0, 0, 0});
    for (unsigned i = 0; i < p; ++i) {
        const Slopes s = SlopesAt<k>(map, z);
        const Sensitivities q = SensitivitiesAt<k>(map, z);
        for (int v = 0; v < kVariables; ++v) {
            const MapPoint dz = r.endBy[v];
            const Slopes byParameter = v == 2 ? q.byA1 : v == 3 ? q.byA2 : Slopes{0, 0};
            const Extended dCurrent = Checked((q.byCurrent.dCurrent * dz.current) +
                                              (q.byPrevious.dCurrent * dz.previous)) +
                                      byParameter.dCurrent;
            const Extended dPrevious = Checked((q.byCurrent.dPrevious * dz.current) +
                                               (q.byPrevious.dPrevious * dz.previous)) +
                                       byParameter.dPrevious;
            r.productBy[v] = Plus(Product({dCurrent, dPrevious, 0, 0}, r.product),
                                  JacobianTimes(s, r.productBy[v]));
            const Extended byA = v == 2 ? q.dA1 : v == 3 ? q.dA2 : 0;
            r.endBy[v] = {Checked((s.dCurrent * dz.current) + (s.dPrevious * dz.previous)) + byA,
                          dz.current};
        }
        r.product = JacobianTimes(s, r.product);
        r.size = std::max({r.size, std::fabs(z.current), std::fabs(z.previous)});
        z = StepMap<k>(map, z);
    }
    r.end = z;
    return r;
}

// A residual beyond this against the cycle's size is more than any cycle's rounding leaves.
inline constexpr Extended kRoundingCloses = 1e-12L;

// Over a long cycle the steps' rounding, carried on by the slopes, can keep the residual above
// the solver's tolerance (the logistic 128-cycle's stays near 2·10⁻¹⁶): the point Newton's
// method left at `z` is the cycle's too where the residual is what the rounding explains.
template <int k>
bool ClosedToRounding(const MapParameters& map, MapPoint z, unsigned p) {
    const CycleRound plain = AroundCycle<k>(map, z, p);
    if (!(PointDistance(plain.end, z) <= kRoundingCloses * plain.size)) return false;
    // How far each step's rounding, carried on by the slopes after it, may move the end.
    MapPoint off{0, 0};
    MapPoint at = z;
    for (unsigned i = 0; i < p; ++i) {
        const Slopes s = SlopesAt<k>(map, at);
        const Extended local = 8 * std::numeric_limits<Extended>::epsilon() *
                               std::max(std::fabs(at.current), std::fabs(at.previous)) *
                               (1 + std::fabs(s.dCurrent) + std::fabs(s.dPrevious));
        off = {Checked((std::fabs(s.dCurrent) * off.current) +
                       (std::fabs(s.dPrevious) * off.previous)) +
                   local,
               off.current};
        at = StepMap<k>(map, at);
    }
    return PointDistance(plain.end, z) <= std::max(off.current, off.previous);
}

// The cycle of period p through a point near `z` at `map`'s (a1, a2), its point refined in
// place; none when Newton's method does not close it or it collapses onto a shorter period.
template <int k>
std::optional<Round> CycleAt(const MapParameters& map, MapPoint& z, unsigned p) {
    try {
        // Newton's method needs only the plain round, whose end, product and size are formed as
        // the full one's are: the derivatives are carried once, from the point it closes at.
        if (!CloseCycle<k>(map, z, p) && !ClosedToRounding<k>(map, z, p)) return std::nullopt;
        if (LeastPeriod<k>(map, z, p) < p) return std::nullopt;
        return Around<k>(map, z, p);
    } catch (const FloatingPointError&) {
        return std::nullopt;
    }
}

// The defining function of a kind and its derivatives by the variables.
struct Defining {
    Extended value = 0;
    std::array<Extended, kVariables> by{};
};

inline Defining DefiningOf(CurveKind kind, const Round& r) {
    const CycleMatrix& m = r.product;
    const Extended sign = kind == CurveKind::Fold ? -1 : kind == CurveKind::Flip ? 1 : 0;
    Defining g;
    g.value = Determinant(m) + (sign * (m.a + m.d)) + (kind == CurveKind::NeimarkSacker ? -1 : 1);
    for (int v = 0; v < kVariables; ++v) {
        const CycleMatrix& dm = r.productBy[v];
        g.by[v] = DetChange(m, dm) + (sign * (dm.a + dm.d));
    }
    return g;
}

// g's gradient in the plane, z following the cycle: dz/da solves (M − I) dz/da = −dG/da.
inline PlanePoint GradientOf(const Defining& g, const Round& r) {
    const Extended a = r.product.a - 1, d = r.product.d - 1, b = r.product.b, c = r.product.c;
    const Extended determinant = (a * d) - (b * c);
    PlanePoint gradient{g.by[2], g.by[3]};
    if (FoldLike(r.product)) return gradient;
    for (int parameter = 0; parameter < 2; ++parameter) {
        const MapPoint dG = r.endBy[2 + parameter];
        const Extended dx = -((d * dG.current) - (b * dG.previous)) / determinant;
        const Extended dy = -((a * dG.previous) - (c * dG.current)) / determinant;
        Extended& out = parameter == 0 ? gradient.a1 : gradient.a2;
        out += (g.by[0] * dx) + (g.by[1] * dy);
    }
    return gradient;
}

inline Extended Length(PlanePoint v) {
    return std::hypot(v.a1, v.a2);
}

// The cycle's point extrapolated from its last two, so that where two branches of cycles cross
// (an exchange of stability) Newton's method stays on the one followed.
inline MapPoint Extrapolated(MapPoint before, MapPoint last, Extended ratio) {
    return {last.current + (ratio * (last.current - before.current)),
            last.previous + (ratio * (last.previous - before.previous))};
}

inline PlanePoint Along(PlanePoint a, PlanePoint t, Extended h) {
    return {a.a1 + (h * t.a1), a.a2 + (h * t.a2)};
}

inline bool Inside(const PlaneRectangle& r, PlanePoint a) {
    return a.a1 >= r.a1From && a.a1 <= r.a1To && a.a2 >= r.a2From && a.a2 <= r.a2To;
}

inline MapParameters WithA(const MapParameters& map, PlanePoint a) {
    MapParameters at = map;
    at.A1 = a.a1;
    at.A2 = a.a2;
    return at;
}

// The state of a point on a curve: where, the cycle's point there, and what Newton's method
// needs next.
struct OnCurve {
    PlanePoint at;
    MapPoint z;
    Round round;
    PlanePoint tangent;   // along the curve: a unit vector, or the plane's part of one
    MapPoint zTangent{};  // z's part of it, where z is an unknown of the corrector
};

// The condition beside g = 0 that fixes a point of the curve: n·(a − at) + nz·(z − zAt) = 0,
// the pseudo-arclength one (n, nz the tangent), or one that keeps a on an edge or a ray.
struct Condition {
    PlanePoint n;
    MapPoint nz;
    PlanePoint at;
    MapPoint zAt;
};

// Solves the 4 × 4 system `m` x = `rhs` by elimination with partial pivoting; false when
// singular.
inline bool Solve(std::array<std::array<Extended, 4>, 4> m, std::array<Extended, 4>& rhs) {
    for (int col = 0; col < 4; ++col) {
        int pivot = col;
        for (int row = col + 1; row < 4; ++row) {
            if (std::fabs(m[row][col]) > std::fabs(m[pivot][col])) pivot = row;
        }
        if (m[pivot][col] == 0) return false;
        std::swap(m[pivot], m[col]);
        std::swap(rhs[pivot], rhs[col]);
        for (int row = col + 1; row < 4; ++row) {
            const Extended f = m[row][col] / m[col][col];
            for (int c = col; c < 4; ++c) m[row][c] -= f * m[col][c];
            rhs[row] -= f * rhs[col];
        }
    }
    for (int row = 3; row >= 0; --row) {
        for (int c = row + 1; c < 4; ++c) rhs[row] -= m[row][c] * rhs[c];
        rhs[row] /= m[row][row];
    }
    return true;
}

template <int k>
class Tracer {
  public:
    // `extended`: z is an unknown beside a1 and a2, as a fold where the cycle is born with its
    // twin needs (there z(a) ends); else z is closed at each (a1, a2).
    Tracer(const MapParameters& map, unsigned period, const PlaneRectangle& rectangle,
           CurveKind kind, bool extended = false)
        : map_(map),
          period_(period),
          rectangle_(rectangle),
          kind_(kind),
          extended_(extended),
          diagonal_(
              std::hypot(rectangle.a1To - rectangle.a1From, rectangle.a2To - rectangle.a2From)) {}

    Extended Diagonal() const { return diagonal_; }
    CurveKind Kind() const { return kind_; }

    std::optional<OnCurve> Correct(PlanePoint guess, MapPoint z, const Condition& c) const {
        return extended_ ? CorrectExtended(guess, z, c) : CorrectReduced(guess, z, c);
    }

    // Follows the curve from `first` along its tangent oriented by `direction`, until it
    // leaves the rectangle, closes, loses the cycle or degenerates; where a Neimark–Sacker
    // curve degenerates, `degenerate` is the resonance it ends at.
    std::vector<OnCurve> Follow(const OnCurve& first, Extended direction, CurveEnd& end,
                                std::optional<SpecialPoint>& degenerate) const {
        const Extended longest = diagonal_ / 1000;
        std::vector<OnCurve> points{first};
        PlanePoint tangent = {direction * first.tangent.a1, direction * first.tangent.a2};
        MapPoint zTangent = {direction * first.zTangent.current,
                             direction * first.zTangent.previous};
        Extended h = longest;
        // A curve is no longer than the rectangle's boundary can hold many times over.
        for (std::uint64_t n = 0; n < 1'000'000; ++n) {
            PollStopAt(n);
            const OnCurve& last = points.back();
            // With z an unknown the tangent's plane part is shorter than 1: the step is
            // lengthened to move h in the plane.
            const Extended stretch = extended_ ? 1 / std::max(Length(tangent), Extended{1e-6L}) : 1;
            const PlanePoint predicted = Along(last.at, tangent, h * stretch);
            MapPoint z = last.z;
            if (extended_) {
                z = {last.z.current + (h * stretch * zTangent.current),
                     last.z.previous + (h * stretch * zTangent.previous)};
            } else if (points.size() > 1) {
                const OnCurve& before = points[points.size() - 2];
                const Extended moved =
                    Length({last.at.a1 - before.at.a1, last.at.a2 - before.at.a2});
                if (moved > 0) z = Extrapolated(before.z, last.z, h / moved);
            }
            std::optional<OnCurve> next = Correct(predicted, z, {tangent, zTangent, predicted, z});
            if (!next || Length({next->at.a1 - last.at.a1, next->at.a2 - last.at.a2}) > longest) {
                h /= 2;
                if (h < longest * 1e-6L) {
                    end = CurveEnd::Lost;
                    return points;
                }
                continue;
            }
            if ((next->tangent.a1 * tangent.a1) + (next->tangent.a2 * tangent.a2) +
                    (next->zTangent.current * zTangent.current) +
                    (next->zTangent.previous * zTangent.previous) <
                0) {
                next->tangent = {-next->tangent.a1, -next->tangent.a2};
                next->zTangent = {-next->zTangent.current, -next->zTangent.previous};
            }
            if (kind_ == CurveKind::NeimarkSacker && std::fabs(Trace(*next)) >= 2) {
                // The pair meets on the real axis at 1 or -1: between the two points, where the
                // trace passes ±2. A step past the edge may reach it there too: the curve ends
                // at the resonance when it lies within the rectangle, its edge included.
                const Extended edge = Trace(*next) > 0 ? 2 : -2;
                const Extended f = (edge - Trace(last)) / (Trace(*next) - Trace(last));
                const SpecialPoint resonance{
                    edge > 0 ? SpecialKind::Resonance11 : SpecialKind::Resonance12,
                    {last.at.a1 + (f * (next->at.a1 - last.at.a1)),
                     last.at.a2 + (f * (next->at.a2 - last.at.a2))}};
                if (std::optional<PlanePoint> at = OnOrInside(resonance.at)) {
                    degenerate = {resonance.kind, *at};
                    end = CurveEnd::Degenerates;
                    return points;
                }
            }
            if (!Inside(rectangle_, next->at)) {
                if (std::optional<OnCurve> edge = OnEdge(last, *next)) points.push_back(*edge);
                end = CurveEnd::Edge;
                return points;
            }
            tangent = next->tangent;
            zTangent = next->zTangent;
            points.push_back(*next);
            h = std::min(longest, 2 * h);
            const PlanePoint back{points.front().at.a1 - next->at.a1,
                                  points.front().at.a2 - next->at.a2};
            if (points.size() > 10 && Length(back) < longest / 2) {
                points.push_back(points.front());
                end = CurveEnd::Closed;
                return points;
            }
        }
        end = CurveEnd::Lost;
        return points;
    }

    static Extended Trace(const OnCurve& on) { return on.round.product.a + on.round.product.d; }

  private:
    // How far the corrector's last step may move a point of the curve.
    Extended Tolerance() const { return 1e-15L * (1 + diagonal_); }

    // `a`, or the nearest point of the rectangle when `a` lies outside it by no more than the
    // corrector's tolerance: a resonance interpolated on the edge may fall a last bit beyond it.
    std::optional<PlanePoint> OnOrInside(PlanePoint a) const {
        const PlanePoint on{std::clamp(a.a1, rectangle_.a1From, rectangle_.a1To),
                            std::clamp(a.a2, rectangle_.a2From, rectangle_.a2To)};
        if (std::max(std::fabs(on.a1 - a.a1), std::fabs(on.a2 - a.a2)) > Tolerance())
            return std::nullopt;
        return on;
    }

    // The point where the curve leaves the rectangle between `inside` and `outside`, on the
    // edge it crosses.
    std::optional<OnCurve> OnEdge(const OnCurve& inside, const OnCurve& outside) const {
        const PlanePoint from = inside.at, to = outside.at;
        Extended fraction = 1;
        PlanePoint normal{}, anchor{};
        const auto cross = [&](Extended start, Extended end, Extended edge, PlanePoint n,
                               PlanePoint on) {
            if ((end - edge) * (start - edge) >= 0 || end == start) return;
            const Extended f = (edge - start) / (end - start);
            if (f < fraction) {
                fraction = f;
                normal = n;
                anchor = on;
            }
        };
        cross(from.a1, to.a1, rectangle_.a1From, {1, 0}, {rectangle_.a1From, 0});
        cross(from.a1, to.a1, rectangle_.a1To, {1, 0}, {rectangle_.a1To, 0});
        cross(from.a2, to.a2, rectangle_.a2From, {0, 1}, {0, rectangle_.a2From});
        cross(from.a2, to.a2, rectangle_.a2To, {0, 1}, {0, rectangle_.a2To});
        if (fraction == 1) return std::nullopt;
        const PlanePoint guess{from.a1 + (fraction * (to.a1 - from.a1)),
                               from.a2 + (fraction * (to.a2 - from.a2))};
        return Correct(guess, inside.z, {normal, {0, 0}, anchor, inside.z});
    }

    // Newton's method on g = 0 and the condition in (a1, a2), z closed at each iterate.
    std::optional<OnCurve> CorrectReduced(PlanePoint guess, MapPoint z, const Condition& c) const {
        PlanePoint a = guess;
        const PlanePoint n = c.n;
        for (int step = 0; step < 16; ++step) {
            MapParameters at = map_;
            at.A1 = a.a1;
            at.A2 = a.a2;
            const std::optional<Round> round = CycleAt<k>(at, z, period_);
            if (!round) return std::nullopt;
            const Defining g = DefiningOf(kind_, *round);
            const PlanePoint gradient = GradientOf(g, *round);
            const Extended h = (n.a1 * (a.a1 - c.at.a1)) + (n.a2 * (a.a2 - c.at.a2));
            // [gradient; n] delta = -[g; h]
            const Extended determinant = (gradient.a1 * n.a2) - (gradient.a2 * n.a1);
            if (determinant == 0) return std::nullopt;
            const Extended d1 = -((g.value * n.a2) - (gradient.a2 * h)) / determinant;
            const Extended d2 = -((gradient.a1 * h) - (n.a1 * g.value)) / determinant;
            a = {a.a1 + d1, a.a2 + d2};
            if (std::max(std::fabs(d1), std::fabs(d2)) <= Tolerance()) {
                const Extended norm = Length(gradient);
                if (norm == 0) return std::nullopt;
                OnCurve on{a, z, *round, {-gradient.a2 / norm, gradient.a1 / norm}};
                // z and the round are those of the last iterate: close them at a itself.
                at.A1 = a.a1;
                at.A2 = a.a2;
                const std::optional<Round> last = CycleAt<k>(at, on.z, period_);
                if (!last) return std::nullopt;
                on.round = *last;
                return on;
            }
        }
        return std::nullopt;
    }

    // Newton's method on F^p(z) = z, g = 0 and the condition, in (z, a1, a2) at once.
    std::optional<OnCurve> CorrectExtended(PlanePoint a, MapPoint z, const Condition& c) const {
        try {
            for (int step = 0; step < 16; ++step) {
                const Round r = Around<k>(ParametersAt(a), z, period_);
                const Defining g = DefiningOf(kind_, r);
                std::array<std::array<Extended, 4>, 4> m{};
                for (int v = 0; v < kVariables; ++v) {
                    m[0][v] = r.endBy[v].current - (v == 0 ? 1 : 0);
                    m[1][v] = r.endBy[v].previous - (v == 1 ? 1 : 0);
                    m[2][v] = g.by[v];
                }
                m[3] = {c.nz.current, c.nz.previous, c.n.a1, c.n.a2};
                std::array<Extended, 4> delta{
                    -(r.end.current - z.current), -(r.end.previous - z.previous), -g.value,
                    -((c.n.a1 * (a.a1 - c.at.a1)) + (c.n.a2 * (a.a2 - c.at.a2)) +
                      (c.nz.current * (z.current - c.zAt.current)) +
                      (c.nz.previous * (z.previous - c.zAt.previous)))};
                if (!Solve(m, delta)) return std::nullopt;
                z = {z.current + delta[0], z.previous + delta[1]};
                a = {a.a1 + delta[2], a.a2 + delta[3]};
                if (Escaped(z)) return std::nullopt;
                const Extended moved = std::max({std::fabs(delta[0]), std::fabs(delta[1]),
                                                 std::fabs(delta[2]), std::fabs(delta[3])});
                if (moved > Tolerance() * PointSize(z)) continue;
                // A cycle that collapses onto a shorter one is where it was born, at a doubling
                // (whose multiplier +1 det(M − I) = 0 holds too): a branch point, not a fold.
                if (LeastPeriod<k>(ParametersAt(a), z, period_) < period_) return std::nullopt;
                // The tangent: the null vector of the first three rows, oriented as the
                // condition's row.
                const Round there = Around<k>(ParametersAt(a), z, period_);
                const Defining gThere = DefiningOf(kind_, there);
                for (int v = 0; v < kVariables; ++v) {
                    m[0][v] = there.endBy[v].current - (v == 0 ? 1 : 0);
                    m[1][v] = there.endBy[v].previous - (v == 1 ? 1 : 0);
                    m[2][v] = gThere.by[v];
                }
                std::array<Extended, 4> t{0, 0, 0, 1};
                if (!Solve(m, t)) return std::nullopt;
                const Extended norm =
                    std::sqrt((t[0] * t[0]) + (t[1] * t[1]) + (t[2] * t[2]) + (t[3] * t[3]));
                if (norm == 0) return std::nullopt;
                return OnCurve{a, z, there, {t[2] / norm, t[3] / norm}, {t[0] / norm, t[1] / norm}};
            }
        } catch (const FloatingPointError&) {
        }
        return std::nullopt;
    }

    MapParameters ParametersAt(PlanePoint a) const { return WithA(map_, a); }

    const MapParameters& map_;
    unsigned period_;
    PlaneRectangle rectangle_;
    CurveKind kind_;
    bool extended_;
    Extended diagonal_;
};

// The real part of the multiplier of largest modulus, or its modulus when complex.
inline Extended LargestMultiplier(const std::array<Multiplier, 2>& mu) {
    return mu[0].im != 0 ? mu[0].Modulus() : mu[0].re;
}

// The multipliers' state at one point of a ray: stable, or which kind of boundary it is past.
inline std::optional<CurveKind> Crossed(const std::array<Multiplier, 2>& mu) {
    if (mu[0].Modulus() < 1) return std::nullopt;
    if (mu[0].im != 0) return CurveKind::NeimarkSacker;
    return mu[0].re > 0 ? CurveKind::Fold : CurveKind::Flip;
}

}  // namespace orbitscope::curve_tracing
