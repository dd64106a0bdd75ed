// The true period: the orbit's end, compared with itself p steps back, proposes p and a point,
// which the cycle solver (engine/CycleSolver.h) closes to the precision of Extended.
#include "engine/TrueCycle.h"

#include <algorithm>
#include <bit>
#include <string>

#include "platform/Errors.h"
#include "platform/StopPoll.h"

namespace orbitscope {

namespace {

// The cycle of period p the orbit's end proposes, closed and reduced to its least period; none
// when Newton's method does not settle on a cycle near the end.
template <int k>
std::optional<TrueCycle> CycleNear(const MapParameters& map, MapPoint end, unsigned p) {
    MapPoint point = end;
    if (!CloseCycle<k>(map, point, p)) return std::nullopt;
    // The orbit must end near the cycle it proposed.
    if (PointDistance(point, end) > kRepeats * PointSize(point)) return std::nullopt;
    return CycleThrough<k>(map, point, p);
}

// The orbit's last 2 * longest + 1 points, in a ring whose size is a power of two.
class OrbitEnd {
  public:
    explicit OrbitEnd(unsigned longest) : points_(std::bit_ceil(2 * std::size_t{longest} + 1)) {}

    void Add(MapPoint z) { points_[++newest_ & (points_.size() - 1)] = z; }
    // The point `back` steps before the newest.
    const MapPoint& Back(std::uint64_t back) const {
        return points_[(newest_ - back) & (points_.size() - 1)];
    }
    // Out of line, as the refinement is: inlined, the test takes the step loop's x87 registers.
    [[gnu::noinline]] unsigned Period(unsigned longest) const {
        return RepeatPeriod([this](std::uint64_t back) -> const MapPoint& { return Back(back); },
                            longest);
    }

  private:
    std::vector<MapPoint> points_;
    std::uint64_t newest_ = 0;
};

// Newton's method may leave the number range on the way to a cycle: then there is none. Kept
// out of the search's step loop, whose x87 registers it would otherwise take.
template <int k>
[[gnu::noinline]] std::optional<TrueCycle> CycleNearOrNone(const MapParameters& map, MapPoint end,
                                                           unsigned p) {
    try {
        return CycleNear<k>(map, end, p);
    } catch (const FloatingPointError&) {
        return std::nullopt;
    }
}

template <int k>
PeriodFound Search(const MapParameters& map, MapPoint z, const PeriodSearch& search) {
    PeriodFound found;
    OrbitEnd end(search.longest);
    // An orbit that leaves the number range diverges as one that leaves the bound does.
    const auto step = [&] {
        try {
            z = StepMap<k>(map, z);
        } catch (const FloatingPointError&) {
            found.diverges = true;
            return false;
        }
        found.diverges = Escaped(z);
        return !found.diverges;
    };
    for (unsigned n = 0; n < search.transient; ++n) {
        PollStopAt(n);
        if (!step()) return found;
    }
    end.Add(z);
    for (LookSchedule looks(search);;) {
        for (const std::uint64_t look = looks.Look(); found.steps < look;) {
            PollStopAt(found.steps);
            ++found.steps;
            if (!step()) return found;
            end.Add(z);
        }
        const unsigned p = end.Period(search.longest);
        if (p != 0) {
            std::optional<TrueCycle> cycle = CycleNearOrNone<k>(map, end.Back(0), p);
            if (cycle && cycle->stability != Stability::Unstable) {
                found.cycle = std::move(cycle);
                found.unstable.reset();
                return found;
            }
            // An unstable cycle is one the orbit passes, as a chaotic orbit passes many.
            if (cycle) found.unstable = std::move(cycle);
        }
        if (looks.Last()) return found;
        looks.Next(p != 0);
    }
}

}  // namespace

void RequireLongestPeriod(unsigned longest) {
    if (longest >= 1 && longest <= kMostTruePeriod) return;
    throw RunRefusedError("Истинный период: наибольший период должен быть от 1 до " +
                          std::to_string(kMostTruePeriod) + ", а задан " + std::to_string(longest));
}

std::optional<TrueCycle> CycleProposedBy(const MapParameters& map, MapPoint end, unsigned p) {
    std::optional<TrueCycle> cycle;
    WithMap(map, [&](auto equation) {
        cycle = CycleNearOrNone<decltype(equation)::value>(map, end, p);
    });
    return cycle;
}

PeriodFound SearchTrueCycle(const MapParameters& map, MapPoint start, const PeriodSearch& search) {
    RequireLongestPeriod(search.longest);
    PeriodFound found;
    WithMap(map,
            [&](auto equation) { found = Search<decltype(equation)::value>(map, start, search); });
    return found;
}

std::optional<TrueCycle> FindTrueCycle(const MapParameters& map, MapPoint start,
                                       unsigned transient) {
    return SearchTrueCycle(map, start, {transient, kLongestTruePeriod, 0}).cycle;
}

}  // namespace orbitscope
