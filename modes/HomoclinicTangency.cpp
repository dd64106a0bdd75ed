// The tangency is found in three steps. The segment is looked at in kTangencySamples positions,
// each with its branches grown as polylines, for the first where an unstable and a stable one
// cross away from the saddle. The crossing is narrowed down by halving while the polylines can
// tell, to 10^-6. Then the gap is measured on the branches themselves: about the closest or the
// crossing segments, each branch is evaluated at a few thousand parameters, and the gap is the
// largest signed distance of the unstable samples from the stable ones, negative on the side
// the unstable branch comes from; halving on its sign finds p to kTangencyPrecision.
#include "modes/HomoclinicTangency.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "modes/RunningSum.h"
#include "platform/StopPoll.h"

namespace orbitscope {

namespace {

// Where the polylines' narrowing hands over to the gap.
constexpr Extended kCoarsePrecision = 1e-6L;
// Polyline points on either side of the closest segments that the refinement spans, and the
// samples of each branch there.
constexpr std::size_t kRefinedSamples = 2000;
// Stable segments on either side of the last nearest one that a sample's nearest is looked for
// among.
constexpr std::size_t kNearby = 64;
// The tangency repeats along an orbit of points, each with a gap of its own: the gap is measured
// where it was last, within this distance.
constexpr Extended kTracked = 0.05L;
// Arclength on either side of the closest approach that the samples span.
constexpr Extended kRefinedArc = 0.03L;
// Steps of the search past the polylines' bracket, should the gap place the tangency outside.
// Each step twice as far as the one before.
constexpr int kMostShifts = 16;
// The polylines the crossings are looked for on, at the finest: their chords off the branches
// by some 10^-6, so that the bracket they give is near the gap's.
constexpr Extended kSearchStep = 0.01L;
constexpr Extended kSearchBend = 1e-5L;

MapPoint OnMap(const ManifoldPoint& p) {
    return {p.y, p.x};
}

Extended Cross(MapPoint o, MapPoint a, MapPoint b) {
    return ((a.previous - o.previous) * (b.current - o.current)) -
           ((a.current - o.current) * (b.previous - o.previous));
}

bool SegmentsCross(MapPoint a, MapPoint b, MapPoint c, MapPoint d) {
    const Extended d1 = Cross(c, d, a), d2 = Cross(c, d, b);
    const Extended d3 = Cross(a, b, c), d4 = Cross(a, b, d);
    return ((d1 > 0) != (d2 > 0)) && ((d3 > 0) != (d4 > 0)) && d1 != 0 && d2 != 0 && d3 != 0 &&
           d4 != 0;
}

Extended PointToSegment(MapPoint z, MapPoint a, MapPoint b) {
    const Extended u0 = b.previous - a.previous, u1 = b.current - a.current;
    const Extended length2 = (u0 * u0) + (u1 * u1);
    Extended t = length2 > 0
                     ? (((z.previous - a.previous) * u0) + ((z.current - a.current) * u1)) / length2
                     : 0;
    t = std::clamp<Extended>(t, 0, 1);
    return std::hypot(z.previous - (a.previous + (t * u0)), z.current - (a.current + (t * u1)));
}

Extended SegmentsDistance(MapPoint a, MapPoint b, MapPoint c, MapPoint d) {
    if (SegmentsCross(a, b, c, d)) return 0;
    return std::min({PointToSegment(a, c, d), PointToSegment(b, c, d), PointToSegment(c, a, b),
                     PointToSegment(d, a, b)});
}

// The branches of one position, with their curves to refine them.
struct Position {
    MapParameters map;
    Saddle saddle;
    std::vector<ManifoldBranch> branches;
    std::vector<std::unique_ptr<BranchCurve>> curves;
};

// The closest approach of an unstable and a stable polyline, away from the saddle: where both
// are within `near` of it in arclength, they only meet at it. With `around`, the unstable
// polyline only near that point.
struct Approach {
    bool crosses = false;
    Extended distance = INFINITY;
    std::size_t unstable = 0, stable = 0;  // branches
    std::size_t i = 0, j = 0;              // their segments' ends
};

// An axis-aligned box about points of the plane.
struct Bounds {
    Extended loPrevious = INFINITY, hiPrevious = -INFINITY;
    Extended loCurrent = INFINITY, hiCurrent = -INFINITY;

    void Add(MapPoint z) {
        loPrevious = std::min(loPrevious, z.previous);
        hiPrevious = std::max(hiPrevious, z.previous);
        loCurrent = std::min(loCurrent, z.current);
        hiCurrent = std::max(hiCurrent, z.current);
    }
};

// How far apart two boxes are along the axis that parts them most: no two points of them are
// nearer.
Extended Apart(const Bounds& a, const Bounds& b) {
    return std::max({b.loPrevious - a.hiPrevious, a.loPrevious - b.hiPrevious,
                     b.loCurrent - a.hiCurrent, a.loCurrent - b.hiCurrent});
}

// Segments of a stable polyline whose box is looked at before theirs: a chunk farther than the
// best distance has no segment that could come closer, so the segments compared, and the result,
// are those of comparing every pair.
constexpr std::size_t kChunk = 32;

// The boxes of the segments ending at 2 + kChunk·c to 1 + kChunk·(c + 1).
std::vector<Bounds> ChunkBoxes(const std::vector<ManifoldPoint>& points) {
    std::vector<Bounds> boxes;
    for (std::size_t j = 2; j < points.size(); ++j) {
        if ((j - 2) % kChunk == 0) {
            boxes.emplace_back();
            boxes.back().Add(OnMap(points[j - 1]));
        }
        boxes.back().Add(OnMap(points[j]));
    }
    return boxes;
}

Approach Closest(const Position& at, Extended near, std::optional<MapPoint> around = {}) {
    Approach best;
    std::vector<std::vector<Bounds>> chunks(at.branches.size());
    for (std::size_t v = 0; v < at.branches.size(); ++v) {
        if (at.branches[v].kind == ManifoldKind::Stable)
            chunks[v] = ChunkBoxes(at.branches[v].points);
    }
    for (std::size_t u = 0; u < at.branches.size(); ++u) {
        if (at.branches[u].kind != ManifoldKind::Unstable) continue;
        const std::vector<ManifoldPoint>& up = at.branches[u].points;
        for (std::size_t v = 0; v < at.branches.size(); ++v) {
            if (at.branches[v].kind != ManifoldKind::Stable) continue;
            const std::vector<ManifoldPoint>& sp = at.branches[v].points;
            for (std::size_t i = 2; i < up.size(); ++i) {
                PollStopAt(i);
                const MapPoint a = OnMap(up[i - 1]), b = OnMap(up[i]);
                if (around && std::hypot(a.current - around->current,
                                         a.previous - around->previous) > kTracked) {
                    continue;
                }
                Bounds segment;
                segment.Add(a);
                segment.Add(b);
                for (std::size_t j = 2; j < sp.size(); ++j) {
                    if ((j - 2) % kChunk == 0 &&
                        Apart(segment, chunks[v][(j - 2) / kChunk]) > best.distance) {
                        j += kChunk - 1;
                        continue;
                    }
                    if (up[i].s < near && sp[j].s < near) continue;
                    const MapPoint c = OnMap(sp[j - 1]), d = OnMap(sp[j]);
                    // Boxes apart by more than the best distance cannot come closer.
                    Bounds other;
                    other.Add(c);
                    other.Add(d);
                    if (Apart(segment, other) > best.distance) continue;
                    const Extended distance = SegmentsDistance(a, b, c, d);
                    if (distance < best.distance) best = {distance == 0, distance, u, v, i, j};
                }
            }
        }
    }
    return best;
}

class Search {
  public:
    Search(const MapParameters& map, MapPoint start, unsigned period,
           const ParameterSegment& segment, const ManifoldControl& control)
        : map_(map), start_(start), period_(period), segment_(segment), control_(control) {
        near_ = std::max(control.length / 10, 4 * control.largestStep);
    }

    // The branches at p, the saddle followed from the last position's.
    Position At(Extended p) {
        PollStop();
        Position at;
        at.map = map_;
        at.map.A1 = Checked(segment_.a1From + (p * (segment_.a1To - segment_.a1From)));
        at.map.A2 = Checked(segment_.a2From + (p * (segment_.a2To - segment_.a2From)));
        at.saddle = FindSaddle(at.map, start_, period_);
        start_ = at.saddle.points[0].at;
        period_ = at.saddle.period;
        ManifoldControl control = control_;
        control.mostPoints = kMaxRunPoints / (4 * std::uint64_t{period_});
        const bool stable = StableManifoldGrows(at.map, at.saddle);
        if (!stable) {
            throw RunRefusedError(
                "Касание: устойчивое многообразие не строится, отображение не обратимо у седла");
        }
        for (const ManifoldKindEntry& kind : kManifoldKinds) {
            for (unsigned point = 0; point < period_; ++point) {
                for (unsigned side = 0; side < 2; ++side) {
                    at.curves.push_back(CurveOf(at.map, at.saddle, point, side, kind.kind));
                    at.branches.push_back(at.curves.back()->Grow(control));
                    at.branches.back().side = side;
                }
            }
        }
        return at;
    }

    bool Crosses(Extended p) { return Closest(At(p), near_).crosses; }
    // The saddle's first point at the position looked at last.
    MapPoint SaddlePoint() const { return start_; }
    unsigned Period() const { return period_; }

    // The largest signed distance of the unstable branch's samples about the closest approach
    // from the stable branch's, positive on the side `orientation` names; where it is largest.
    struct Gap {
        Extended value = 0;
        MapPoint at;
        Extended side = 1;  // the orientation that makes the value negative before the crossing
    };

    Gap GapAt(Extended p, std::optional<Extended> orientation, std::optional<MapPoint> around) {
        Position at = At(p);
        const Approach closest = Closest(at, near_, around);
        if (!(closest.distance < INFINITY)) {
            throw RunRefusedError("Касание: ветви разошлись у точки касания");
        }
        const std::vector<MapPoint> u = Samples(at, closest.unstable, closest.i);
        const std::vector<MapPoint> s = Samples(at, closest.stable, closest.j);
        // The samples follow each other along both branches: the nearest stable segment of
        // one unstable sample is near that of the one before.
        std::vector<Extended> signedOff(u.size());
        std::size_t nearestSegment = 1;
        for (std::size_t i = 0; i < u.size(); ++i) {
            PollStopAt(i);
            const std::size_t from =
                i == 0 ? 1 : std::max<std::size_t>(1, nearestSegment - kNearby);
            const std::size_t to = i == 0 ? s.size() : std::min(s.size(), nearestSegment + kNearby);
            Extended nearest = INFINITY;
            for (std::size_t j = from; j < to; ++j) {
                const Extended d = PointToSegment(u[i], s[j - 1], s[j]);
                if (d < std::fabs(nearest)) {
                    nearest = Cross(s[j - 1], s[j], u[i]) < 0 ? -d : d;
                    nearestSegment = j;
                }
            }
            signedOff[i] = nearest;
        }
        Gap gap;
        std::size_t closestSample = 0;
        for (std::size_t i = 1; i < u.size(); ++i) {
            if (std::fabs(signedOff[i]) < std::fabs(signedOff[closestSample])) closestSample = i;
        }
        gap.side = orientation.value_or(signedOff[closestSample] > 0 ? -1 : 1);
        std::size_t top = 0;
        for (std::size_t i = 0; i < u.size(); ++i) {
            if (gap.side * signedOff[i] > gap.side * signedOff[top]) top = i;
        }
        gap.value = gap.side * signedOff[top];
        // The largest of a smooth function between samples: the parabola's through three.
        if (top > 0 && top + 1 < u.size()) {
            const Extended l = gap.side * signedOff[top - 1], r = gap.side * signedOff[top + 1];
            const Extended curvature = l - (2 * gap.value) + r;
            if (curvature < 0) gap.value -= ((r - l) * (r - l)) / (8 * curvature);
        }
        gap.at = u[top];
        return gap;
    }

  private:
    // The branch evaluated at kRefinedSamples parameters about its segment ending at `i`, over
    // kRefinedArc of its length on either side.
    static std::vector<MapPoint> Samples(Position& at, std::size_t branch, std::size_t i) {
        const std::vector<ManifoldPoint>& points = at.branches[branch].points;
        std::size_t first = i, last = i;
        while (first > 1 && points[first].s > points[i].s - kRefinedArc) --first;
        while (last + 1 < points.size() && points[last].s < points[i].s + kRefinedArc) ++last;
        const Extended from = std::max<Extended>(0, points[first].sigma);
        const Extended to = points[last].sigma;
        std::vector<MapPoint> samples;
        for (std::size_t k = 0; k < kRefinedSamples; ++k) {
            const Extended sigma =
                from + ((to - from) * static_cast<Extended>(k) / (kRefinedSamples - 1));
            if (const std::optional<MapPoint> z = at.curves[branch]->At(sigma)) {
                samples.push_back(*z);
            }
        }
        if (samples.size() < 3) throw RunRefusedError("Касание: ветвь уходит за границу у касания");
        return samples;
    }

    MapParameters map_;
    MapPoint start_;
    unsigned period_;
    ParameterSegment segment_;
    ManifoldControl control_;
    Extended near_ = 0;
};

}  // namespace

std::optional<TangencyFound> FindHomoclinicTangency(const MapParameters& map, MapPoint start,
                                                    unsigned period,
                                                    const ParameterSegment& segment,
                                                    const ManifoldControl& control,
                                                    const RunOptions& run) {
    ManifoldControl fine = control;
    fine.largestStep = std::min(control.largestStep, kSearchStep);
    fine.largestBend = std::min(control.largestBend, kSearchBend);
    RequireManifoldLength(fine, period);
    const StopScope stop(run.stopRequested);
    Search search(map, start, period, segment, fine);
    if (search.Crosses(0)) {
        throw RunRefusedError("Касание: ветви пересекаются уже в начале отрезка, p = 0");
    }
    Extended low = 0, high = -1;
    for (unsigned k = 1; k <= kTangencySamples && high < 0; ++k) {
        run.Progress(k, kTangencySamples);
        const Extended p = static_cast<Extended>(k) / kTangencySamples;
        if (search.Crosses(p)) {
            high = p;
        } else {
            low = p;
        }
    }
    if (high < 0) return std::nullopt;
    while (high - low > kCoarsePrecision) {
        const Extended middle = (low + high) / 2;
        (search.Crosses(middle) ? high : low) = middle;
    }
    // The gap decides from here; the polylines may have placed the crossing a little off.
    Search::Gap lowGap = search.GapAt(low, std::nullopt, std::nullopt);
    const Extended side = lowGap.side;
    MapPoint around = lowGap.at;
    Extended width = high - low;
    for (int shift = 0; shift < kMostShifts && lowGap.value >= 0; ++shift, width *= 2) {
        high = low;
        low = std::max<Extended>(0, low - width);
        lowGap = search.GapAt(low, side, around);
    }
    width = high - low;
    Search::Gap highGap = search.GapAt(high, side, around);
    for (int shift = 0; shift < kMostShifts && highGap.value <= 0; ++shift, width *= 2) {
        low = high;
        high = std::min<Extended>(1, high + width);
        highGap = search.GapAt(high, side, around);
    }
    if (lowGap.value >= 0 || highGap.value <= 0) {
        throw RunRefusedError("Касание: зазор между ветвями не меняет знака у пересечения");
    }
    while (high - low > kTangencyPrecision) {
        const Extended middle = (low + high) / 2;
        const Search::Gap gap = search.GapAt(middle, side, around);
        around = gap.at;
        if (gap.value > 0) {
            high = middle;
            highGap = gap;
        } else {
            low = middle;
        }
    }
    TangencyFound found;
    found.p = high;
    found.a1 = segment.a1From + (high * (segment.a1To - segment.a1From));
    found.a2 = segment.a2From + (high * (segment.a2To - segment.a2From));
    found.x = highGap.at.previous;
    found.y = highGap.at.current;
    found.saddle = FindSaddle({map.equation, found.a1, found.a2, map.coefficient},
                              search.SaddlePoint(), search.Period());
    return found;
}

}  // namespace orbitscope
