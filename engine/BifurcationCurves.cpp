// The bifurcation curves of a cycle: the boundaries of its stability region met along rays from
// where it is stable, each followed both ways, with their normal forms and special points.
#include "engine/BifurcationCurves.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/CurveBranching.h"
#include "platform/Errors.h"
#include "platform/StopPoll.h"

namespace orbitscope {

namespace {

using namespace curve_tracing;

Extended Apart(MapPoint u, MapPoint v) {
    return std::hypot(u.current - v.current, u.previous - v.previous);
}

// Rays from the start meet the edges of the cycle's domain they can see; an arm beyond a bend,
// or the far side of a thin arm, lies behind another edge. The domain is walked over a grid of
// the rectangle instead, from the start's cell, each cell's cycle continued from a neighbour's:
// wherever a stable cell borders one where the cycle is unstable or lost, `follow` marches from
// the one towards the other, and a boundary not followed yet is followed from there.
template <int k, class Follow>
void FollowDomainEdges(const MapParameters& map, PlanePoint from, MapPoint origin,
                       const PlaneRectangle& rectangle, unsigned period, const Follow& follow) {
    constexpr std::size_t kCells = 256;  // along each side
    const Extended width = (rectangle.a1To - rectangle.a1From) / kCells;
    const Extended height = (rectangle.a2To - rectangle.a2From) / kCells;
    const auto centre = [&](std::size_t cell) {
        return PlanePoint{
            rectangle.a1From + (width * (static_cast<Extended>(cell % kCells) + 0.5L)),
            rectangle.a2From + (height * (static_cast<Extended>(cell / kCells) + 0.5L))};
    };
    const auto stableAt = [&](PlanePoint a, MapPoint& z) {
        const std::optional<Round> round = CycleAt<k>(WithA(map, a), z, period);
        return round && !Crossed(MultipliersOf(round->product));
    };
    // Where two branches of cycles cross and exchange their stability, Newton's method from a
    // neighbour's point may land on the other branch: the step is the branch's own only when
    // Newton's method from where it landed comes back to the point it left.
    const auto sameBranch = [&](PlanePoint a, MapPoint left, MapPoint landed) {
        MapPoint back = landed;
        return CycleAt<k>(WithA(map, a), back, period) &&
               Apart(back, left) <= Apart(landed, left) / 2;
    };
    enum class Seen : std::uint8_t { Not, Stable, Beyond };
    std::vector<Seen> seen(kCells * kCells, Seen::Not);
    std::vector<MapPoint> cycles(kCells * kCells);
    const auto column =
        std::min(kCells - 1, static_cast<std::size_t>((from.a1 - rectangle.a1From) / width));
    const auto row =
        std::min(kCells - 1, static_cast<std::size_t>((from.a2 - rectangle.a2From) / height));
    const std::size_t first = (row * kCells) + column;
    cycles[first] = origin;
    if (!stableAt(centre(first), cycles[first])) return;
    seen[first] = Seen::Stable;
    std::vector<std::size_t> todo{first};
    for (std::uint64_t n = 0; !todo.empty(); ++n) {
        PollStopAt(n);
        const std::size_t cell = todo.back();
        todo.pop_back();
        const std::size_t c = cell % kCells, r = cell / kCells;
        const std::array<std::optional<std::size_t>, 4> around{
            c > 0 ? std::optional(cell - 1) : std::nullopt,
            c + 1 < kCells ? std::optional(cell + 1) : std::nullopt,
            r > 0 ? std::optional(cell - kCells) : std::nullopt,
            r + 1 < kCells ? std::optional(cell + kCells) : std::nullopt};
        for (const std::optional<std::size_t>& next : around) {
            if (!next || seen[*next] != Seen::Not) continue;
            const PlanePoint a = centre(cell), b = centre(*next);
            const PlanePoint towards{b.a1 - a.a1, b.a2 - a.a2};
            const Extended distance = Length(towards);
            MapPoint z = cycles[cell];
            if (stableAt(b, z) && sameBranch(a, cycles[cell], z)) {
                seen[*next] = Seen::Stable;
                cycles[*next] = z;
                todo.push_back(*next);
                continue;
            }
            seen[*next] = Seen::Beyond;
            follow(a, cycles[cell], PlanePoint{towards.a1 / distance, towards.a2 / distance},
                   distance);
        }
    }
}

template <int k>
CurvesOfCycle TraceCurves(const MapParameters& map, MapPoint start, PlanePoint from,
                          const PlaneRectangle& rectangle, const PeriodSearch& search,
                          const std::function<void(std::uint64_t, std::uint64_t)>& raysDone,
                          CurveBranches branches) {
    const std::optional<TrueCycle> cycle = SearchTrueCycle(WithA(map, from), start, search).cycle;
    if (!cycle || !cycle->Stable()) {
        throw RunRefusedError(
            "Кривые бифуркаций: в точке (a1; a2) нет устойчивого цикла, от которого их вести");
    }
    CurvesOfCycle result;
    result.period = cycle->period;
    result.branches = branches;
    // The cycle's point as (x(n), x(n-1)): its first x after its last.
    const MapPoint origin{cycle->points.front(), cycle->points.back()};
    const Extended diagonal =
        std::hypot(rectangle.a1To - rectangle.a1From, rectangle.a2To - rectangle.a2From);
    const Extended step = diagonal / 1000;
    std::vector<TracedCurve> traced;
    std::vector<OnCurve> seeds;  // where each of the cycle's own curves was first met
    // The boundary met marching from `at`, where the cycle through `zAt` is stable, along
    // `direction` for at most `reach` (to the rectangle's edge without one), followed both ways
    // unless it is a boundary followed already.
    const auto followFrom = [&](PlanePoint at, MapPoint zAt, PlanePoint direction,
                                std::optional<Extended> reach) {
        // March until the cycle is unstable, lost, the reach or the rectangle ends.
        MapPoint z = zAt;
        Extended s = 0;
        std::optional<CurveKind> kind;
        MapPoint zBefore = z;
        Extended largest = 0;  // the last stable point's multiplier of largest modulus
        bool vanished = false;
        for (std::uint64_t n = 0;; ++n) {
            PollStopAt(n);
            const PlanePoint a = Along(at, direction, s + step);
            if (!Inside(rectangle, a) || (reach && s > *reach)) break;
            MapPoint next = n == 0 ? z : Extrapolated(zBefore, z, 1);
            const std::optional<Round> round = CycleAt<k>(WithA(map, a), next, result.period);
            if (!round) {
                // A stable cycle that vanishes with its multiplier near +1 meets its twin.
                vanished = largest > 0.5L;
                break;
            }
            const std::array<Multiplier, 2> multipliers = MultipliersOf(round->product);
            kind = Crossed(multipliers);
            if (kind) break;
            largest = LargestMultiplier(multipliers);
            s += step;
            zBefore = z;
            z = next;
        }
        const PlanePoint normal{-direction.a2, direction.a1};
        std::optional<OnCurve> first;
        std::optional<Tracer<k>> tracer;
        if (kind) {
            // The boundary on the march, from the last stable point onwards.
            tracer.emplace(map, result.period, rectangle, *kind);
            const PlanePoint guess = Along(at, direction, s + (step / 2));
            first =
                tracer->Correct(guess, Extrapolated(zBefore, z, 0.5L), {normal, {0, 0}, guess, z});
        } else if (vanished) {
            // Closer to where the cycle ends, then onto the fold with z an unknown.
            Extended gone = step;
            for (int i = 0; i < 40; ++i) {
                MapPoint w = z;
                const PlanePoint a = Along(at, direction, s + (gone / 2));
                if (CycleAt<k>(WithA(map, a), w, result.period)) {
                    s += gone / 2;
                    z = w;
                }
                gone /= 2;
            }
            kind = CurveKind::Fold;
            tracer.emplace(map, result.period, rectangle, *kind, true);
            const PlanePoint last = Along(at, direction, s);
            first = tracer->Correct(last, z, {normal, {0, 0}, last, z});
        }
        if (!first || !Inside(rectangle, first->at)) return;
        // A boundary met by an earlier march is followed once.
        if (Known(traced, *kind, result.period, first->at, step)) return;
        TracedCurve curve = FollowBothWays(*tracer, map, result.period, *first);
        // A point lost at once both ways, where a cycle is born of a shorter one, is no curve.
        if (curve.curve.points.size() < 2) return;
        traced.push_back(std::move(curve));
        seeds.push_back(*first);
    };
    constexpr int kRays = 16;
    for (int ray = 0; ray < kRays; ++ray) {
        if (raysDone && ray > 0) raysDone(ray, kRays + 1);
        const Extended angle = 2 * 3.14159265358979323846264338327950288L * ray / kRays;
        followFrom(from, origin, {std::cos(angle), std::sin(angle)}, std::nullopt);
    }
    if (raysDone) raysDone(kRays, kRays + 1);
    FollowDomainEdges<k>(map, from, origin, rectangle, result.period, followFrom);
    // The rays and the domain are walked; the branches' work, when asked for, follows.
    if (raysDone) raysDone(kRays + 1, kRays + 1);
    const std::size_t own = traced.size();
    for (std::size_t i = 0; i < own; ++i) {
        const CurveKind kind = traced[i].curve.kind;
        if (kind == CurveKind::Flip && branches.cascadeTo > 0) {
            AddCascade<k>(map, rectangle, seeds[i], result.period, branches.cascadeTo, traced);
        }
        if (kind == CurveKind::NeimarkSacker && branches.tonguesTo > 0) {
            // A copy: the tongues are added to the same list.
            const TracedCurve curve = traced[i];
            AddTongues<k>(map, rectangle, curve, branches.tonguesTo, traced);
        }
    }
    for (TracedCurve& curve : traced) result.curves.push_back(std::move(curve.curve));
    return result;
}

}  // namespace

CurvesOfCycle TraceBifurcationCurves(
    const MapParameters& map, MapPoint start, PlanePoint from, const PlaneRectangle& rectangle,
    const PeriodSearch& search,
    const std::function<void(std::uint64_t done, std::uint64_t total)>& raysDone,
    CurveBranches branches) {
    if (!(rectangle.a1From < rectangle.a1To && rectangle.a2From < rectangle.a2To) ||
        !Inside(rectangle, from)) {
        throw RunRefusedError(
            "Кривые бифуркаций: точка (a1; a2) должна лежать внутри прямоугольника с "
            "непустыми сторонами");
    }
    if (branches.cascadeTo > kMostBranchPeriod || branches.tonguesTo > kMostBranchPeriod) {
        throw RunRefusedError("Кривые бифуркаций: каскад и языки Арнольда — до периода " +
                              std::to_string(kMostBranchPeriod));
    }
    CurvesOfCycle result;
    WithMap(map, [&](auto equation) {
        result = TraceCurves<decltype(equation)::value>(map, start, from, rectangle, search,
                                                        raysDone, branches);
    });
    return result;
}

}  // namespace orbitscope
