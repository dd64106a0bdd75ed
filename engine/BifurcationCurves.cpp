// The bifurcation curves of a cycle: the boundaries of its stability region met along rays from
// where it is stable, each followed both ways, with their normal forms and special points.
#include "engine/BifurcationCurves.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/CurveBranching.h"
#include "platform/Errors.h"
#include "platform/StopPoll.h"

namespace orbitscope {

namespace {

using namespace curve_tracing;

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
    constexpr int kRays = 16;
    std::vector<TracedCurve> traced;
    std::vector<OnCurve> seeds;  // where each of the cycle's own curves was first met
    for (int ray = 0; ray < kRays; ++ray) {
        if (raysDone && ray > 0) raysDone(ray, kRays);
        const Extended angle = 2 * 3.14159265358979323846264338327950288L * ray / kRays;
        const PlanePoint direction{std::cos(angle), std::sin(angle)};
        // March until the cycle is unstable, lost, or the rectangle ends.
        MapPoint z = origin;
        Extended s = 0;
        std::optional<CurveKind> kind;
        MapPoint zBefore = z;
        Extended largest = 0;  // the last stable point's multiplier of largest modulus
        bool vanished = false;
        for (std::uint64_t n = 0;; ++n) {
            PollStopAt(n);
            const PlanePoint a = Along(from, direction, s + step);
            if (!Inside(rectangle, a)) break;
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
            // The boundary on the ray, from the last stable point onwards.
            tracer.emplace(map, result.period, rectangle, *kind);
            const PlanePoint guess = Along(from, direction, s + (step / 2));
            first =
                tracer->Correct(guess, Extrapolated(zBefore, z, 0.5L), {normal, {0, 0}, guess, z});
        } else if (vanished) {
            // Closer to where the cycle ends, then onto the fold with z an unknown.
            Extended gone = step;
            for (int i = 0; i < 40; ++i) {
                MapPoint w = z;
                const PlanePoint a = Along(from, direction, s + (gone / 2));
                if (CycleAt<k>(WithA(map, a), w, result.period)) {
                    s += gone / 2;
                    z = w;
                }
                gone /= 2;
            }
            kind = CurveKind::Fold;
            tracer.emplace(map, result.period, rectangle, *kind, true);
            const PlanePoint last = Along(from, direction, s);
            first = tracer->Correct(last, z, {normal, {0, 0}, last, z});
        }
        if (!first || !Inside(rectangle, first->at)) continue;
        // A boundary met by an earlier ray is followed once.
        if (Known(traced, *kind, result.period, first->at, step)) continue;
        traced.push_back(FollowBothWays(*tracer, map, result.period, *first));
        seeds.push_back(*first);
    }
    // The rays are walked; the branches' work, when asked for, follows.
    if (raysDone) raysDone(kRays, kRays);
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
