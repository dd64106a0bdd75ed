// Sixteen orbits step together, four doubles to a vector, so that each one's chain from one
// iterate to the next hides behind the others' work; a lane whose orbit is done takes the next
// cell when the lanes' looks allow. The doubles only propose: a period is reported only with the
// cycle Newton's method closed in Extended near the orbit's end, stable or neutral, as
// SearchTrueCycle reports it.
#include "engine/PeriodsInFlight.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "platform/StopPoll.h"

namespace orbitscope {

namespace {

using Vector = double __attribute__((vector_size(32)));
using LongVector = long __attribute__((vector_size(32)));
constexpr int kWidth = 4;
constexpr int kVectors = 4;
constexpr int kLanes = kWidth * kVectors;

// Parameters up to this keep every step from values within the bound, or from 0 and one of
// them, far inside the double range.
constexpr double kCarried = 1e100;
// The longest stretch between two looks at the lanes' bounds: an orbit that leaves at once
// wastes no more of its lane.
constexpr std::uint64_t kStretch = 64;

struct LaneValues {
    alignas(32) double x[kLanes];
    alignas(32) double previous[kLanes];
    alignas(32) double a1[kLanes];
    alignas(32) double a2[kLanes];
    alignas(32) long left[kLanes];  // nonzero once the orbit has passed the bound
};

// `count` steps of every lane, the iterates after step n written to the ring's row of clock +
// n + 1, a lane to a column; `mask` + 1 rows. One body for both instruction sets: inlined, the
// vectors take the target of the caller.
template <int k>
[[gnu::always_inline]] inline void StepLanes(LaneValues& lanes, double coefficient, double* ring,
                                             std::uint64_t mask, std::uint64_t clock,
                                             std::uint64_t count) {
    Vector x[kVectors], previous[kVectors], a1[kVectors], a2[kVectors];
    LongVector left[kVectors];
    for (int v = 0; v < kVectors; ++v) {
        std::memcpy(&x[v], lanes.x + (v * kWidth), sizeof(Vector));
        std::memcpy(&previous[v], lanes.previous + (v * kWidth), sizeof(Vector));
        std::memcpy(&a1[v], lanes.a1 + (v * kWidth), sizeof(Vector));
        std::memcpy(&a2[v], lanes.a2 + (v * kWidth), sizeof(Vector));
        std::memcpy(&left[v], lanes.left + (v * kWidth), sizeof(LongVector));
    }
    const double b = kDivergenceBound;
    const Vector bound = {b, b, b, b};
    const long m = std::numeric_limits<long>::max();
    const LongVector magnitude = {m, m, m, m};  // all but the sign
    const Vector c = {coefficient, coefficient, coefficient, coefficient};
    for (std::uint64_t n = 0; n < count; ++n) {
        double* row = ring + (((clock + n + 1) & mask) * kLanes);
        for (int v = 0; v < kVectors; ++v) {
            Vector next;
            if constexpr (k == 0) {
                next = (a2[v] * x[v]) + (a1[v] * previous[v]);
            } else if constexpr (k == 1) {
                next = (a2[v] * x[v]) + ((x[v] * x[v]) * a1[v]);
            } else if constexpr (k == 2) {
                next = (c * (x[v] * x[v])) + ((a2[v] * x[v]) + (a1[v] * previous[v]));
            } else {
                next = (c * (previous[v] * previous[v])) + ((a2[v] * x[v]) + (a1[v] * previous[v]));
            }
            // Past the bound as Escaped says it, and then 0, so that the lane's next values
            // stay finite while it waits to be seen.
            const LongVector past =
                reinterpret_cast<Vector>(reinterpret_cast<LongVector>(next) & magnitude) > bound;
            left[v] |= past;
            next = reinterpret_cast<Vector>(reinterpret_cast<LongVector>(next) & ~past);
            previous[v] = x[v];
            x[v] = next;
            std::memcpy(row + (v * kWidth), &next, sizeof(Vector));
        }
    }
    for (int v = 0; v < kVectors; ++v) {
        std::memcpy(lanes.x + (v * kWidth), &x[v], sizeof(Vector));
        std::memcpy(lanes.previous + (v * kWidth), &previous[v], sizeof(Vector));
        std::memcpy(lanes.left + (v * kWidth), &left[v], sizeof(LongVector));
    }
}

// For every lane at once: whether its newest x, in the ring's row of `clock`, comes back within
// near[lane] after some p from 1 to `longest` steps, as RepeatPeriod's first comparison needs
// it to; returns[lane] nonzero where it does. It does not for nearly every look.
[[gnu::always_inline]] inline void FirstReturnsOf(const double* ring, std::uint64_t mask,
                                                  std::uint64_t clock, unsigned longest,
                                                  const double* near, long* returns) {
    Vector now[kVectors], limit[kVectors];
    LongVector any[kVectors];
    const double* newest = ring + ((clock & mask) * kLanes);
    for (int v = 0; v < kVectors; ++v) {
        std::memcpy(&now[v], newest + (v * kWidth), sizeof(Vector));
        std::memcpy(&limit[v], near + (v * kWidth), sizeof(Vector));
        any[v] = LongVector{};
    }
    for (unsigned p = 1; p <= longest; ++p) {
        const double* then = ring + (((clock - p) & mask) * kLanes);
        for (int v = 0; v < kVectors; ++v) {
            Vector old;
            std::memcpy(&old, then + (v * kWidth), sizeof(Vector));
            const Vector gap = now[v] - old;
            any[v] |= (gap <= limit[v]) & (gap >= -limit[v]);
        }
    }
    for (int v = 0; v < kVectors; ++v) std::memcpy(returns + (v * kWidth), &any[v], sizeof(any[v]));
}

// The lanes' two loops, compiled for the processor's widest vectors.
struct LaneLoops {
    void (*steps)(LaneValues&, double, double*, std::uint64_t, std::uint64_t, std::uint64_t);
    void (*firstReturns)(const double*, std::uint64_t, std::uint64_t, unsigned, const double*,
                         long*);
};

template <int k>
void NarrowSteps(LaneValues& lanes, double coefficient, double* ring, std::uint64_t mask,
                 std::uint64_t clock, std::uint64_t count) {
    StepLanes<k>(lanes, coefficient, ring, mask, clock, count);
}

template <int k>
[[gnu::target("avx")]] void WideSteps(LaneValues& lanes, double coefficient, double* ring,
                                      std::uint64_t mask, std::uint64_t clock,
                                      std::uint64_t count) {
    StepLanes<k>(lanes, coefficient, ring, mask, clock, count);
}

void NarrowFirstReturns(const double* ring, std::uint64_t mask, std::uint64_t clock,
                        unsigned longest, const double* near, long* returns) {
    FirstReturnsOf(ring, mask, clock, longest, near, returns);
}

[[gnu::target("avx")]] void WideFirstReturns(const double* ring, std::uint64_t mask,
                                             std::uint64_t clock, unsigned longest,
                                             const double* near, long* returns) {
    FirstReturnsOf(ring, mask, clock, longest, near, returns);
}

template <int k>
LaneLoops LoopsOf(LaneVectors vectors) {
    static const bool wide = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx") != 0;
    }();
    if (wide && vectors == LaneVectors::Widest) return {WideSteps<k>, WideFirstReturns};
    return {NarrowSteps<k>, NarrowFirstReturns};
}

// Whether doubles carry the orbit from `start` at `map` as far as its divergence.
bool Carried(const MapParameters& map, MapPoint start) {
    const auto within = [](Extended value, Extended limit) { return std::fabs(value) <= limit; };
    return within(map.A1, kCarried) && within(map.A2, kCarried) &&
           within(map.coefficient, kCarried) && within(start.current, kDivergenceBound) &&
           within(start.previous, kDivergenceBound);
}

constexpr std::size_t kIdle = std::numeric_limits<std::size_t>::max();
constexpr std::uint64_t kNever = std::numeric_limits<std::uint64_t>::max();

struct Lane {
    std::size_t cell = kIdle;
    std::uint64_t origin = 0;  // the clock at the orbit's start
    LookSchedule looks;
    std::uint64_t look = kNever;  // the clock of the next look
};

// The lanes start their orbits only at clocks that are multiples of the longest period, so
// that their looks, every `longest` steps, fall at the same clocks and are tested together.
template <int k>
class Flight {
  public:
    Flight(std::span<const MapParameters> maps, MapPoint start, const PeriodSearch& search,
           std::span<PeriodFound> found, LaneVectors vectors)
        : maps_(maps),
          start_(start),
          search_(search),
          found_(found),
          mask_(std::bit_ceil(2 * std::uint64_t{search.longest} + 2) - 1),
          ring_((mask_ + 1) * kLanes),
          clock_((mask_ + 1) * search.longest),
          lanes_(kLanes, Lane{kIdle, 0, LookSchedule(search), kNever}),
          coefficient_(static_cast<double>(maps.front().coefficient)),
          loops_(LoopsOf<k>(vectors)) {}

    void Run() {
        for (;;) {
            if (clock_ % search_.longest == 0) {
                for (int l = 0; l < kLanes; ++l) {
                    if (lanes_[l].cell == kIdle) Start(l);
                }
            }
            std::uint64_t until = kNever;
            bool idle = false;
            for (const Lane& lane : lanes_) {
                until = std::min(until, lane.look);
                idle = idle || lane.cell == kIdle;
            }
            if (idle && next_ < maps_.size()) {
                until = std::min(until, (clock_ / search_.longest + 1) * search_.longest);
            }
            if (until == kNever) return;
            until = std::min(until, clock_ + kStretch);
            loops_.steps(values_, coefficient_, ring_.data(), mask_, clock_, until - clock_);
            clock_ = until;
            PollStop();
            Look();
        }
    }

  private:
    // Starts lane l on the next cell the doubles carry; the others are searched in Extended.
    void Start(int l) {
        Lane& lane = lanes_[l];
        for (; next_ < maps_.size(); ++next_) {
            if (Carried(maps_[next_], start_)) break;
            found_[next_] = SearchTrueCycle(maps_[next_], start_, search_);
        }
        if (next_ == maps_.size()) return;
        const MapParameters& map = maps_[next_];
        found_[next_] = {};
        lane = Lane{next_++, clock_, LookSchedule(search_), kNever};
        lane.look = clock_ + search_.transient + lane.looks.Look();
        values_.x[l] = static_cast<double>(start_.current);
        values_.previous[l] = static_cast<double>(start_.previous);
        values_.a1[l] = static_cast<double>(map.A1);
        values_.a2[l] = static_cast<double>(map.A2);
        values_.left[l] = 0;
        Ring(l, clock_) = values_.x[l];
        Ring(l, clock_ - 1) = values_.previous[l];
    }

    // Lane l's cell is done after the steps it took.
    void Finish(int l) {
        const std::uint64_t steps = clock_ - lanes_[l].origin;
        found_[lanes_[l].cell].steps = steps > search_.transient ? steps - search_.transient : 0;
        Stop(l);
    }

    // Lane l is free: it runs on from 0 until it starts another cell.
    void Stop(int l) {
        lanes_[l] = Lane{kIdle, 0, LookSchedule(search_), kNever};
        values_.x[l] = values_.previous[l] = values_.a1[l] = values_.a2[l] = 0;
    }

    double& Ring(int l, std::uint64_t clock) { return ring_[((clock & mask_) * kLanes) + l]; }

    // The lanes past the bound end diverging; those at their look look at their orbits' ends.
    void Look() {
        bool due = false;
        for (int l = 0; l < kLanes; ++l) {
            const Lane& lane = lanes_[l];
            if (lane.cell == kIdle) continue;
            if (values_.left[l] != 0) {
                found_[lane.cell].diverges = true;
                Finish(l);
                continue;
            }
            due = due || lane.look == clock_;
        }
        if (!due) return;
        for (int l = 0; l < kLanes; ++l) {
            near_[l] = static_cast<double>(kRepeats) *
                       std::max({1.0, std::fabs(values_.x[l]), std::fabs(values_.previous[l])});
        }
        loops_.firstReturns(ring_.data(), mask_, clock_, search_.longest, near_, returns_);
        for (int l = 0; l < kLanes; ++l) {
            if (lanes_[l].cell != kIdle && lanes_[l].look == clock_) LookAt(l);
        }
    }

    // Lane l at its look: its cell done, or its next look set.
    void LookAt(int l) {
        Lane& lane = lanes_[l];
        PeriodFound& found = found_[lane.cell];
        const unsigned p = returns_[l] != 0 ? EndPeriod(l) : 0;
        bool onUnstable = false;
        if (p != 0) {
            std::optional<TrueCycle> cycle =
                CycleProposedBy(maps_[lane.cell], {values_.x[l], values_.previous[l]}, p);
            if (cycle && cycle->stability != Stability::Unstable) {
                found.cycle = std::move(cycle);
                found.unstable.reset();
                return Finish(l);
            }
            onUnstable = cycle.has_value();
            if (cycle) found.unstable = std::move(cycle);
        }
        if (lane.looks.Last()) {
            // An end still on an unstable cycle at the last look may be held there by the
            // doubles' rounding, as x(n+1) = 3,5 x(n) − 2,5 x(n)² from 0,2 is held on its
            // 2-cycle, which the orbit in Extended leaves for the stable 4-cycle: Extended
            // decides.
            if (!onUnstable) return Finish(l);
            found = SearchTrueCycle(maps_[lane.cell], start_, search_);
            return Stop(l);
        }
        lane.looks.Next(p != 0);
        lane.look = lane.origin + search_.transient + lane.looks.Look();
    }

    // The least period with which lane l's end repeats, as RepeatPeriod finds it, tested in
    // full only for the p after which the newest x is back within its tolerance.
    unsigned EndPeriod(int l) {
        struct Point {
            double current, previous;
        };
        const auto back = [&](std::uint64_t j) {
            return Point{Ring(l, clock_ - j), Ring(l, clock_ - j - 1)};
        };
        const unsigned longest = search_.longest;
        const double x = values_.x[l];
        return RepeatPeriod(back, longest, [&](unsigned p) {
            while (p <= longest && !(std::fabs(x - Ring(l, clock_ - p)) <= near_[l])) ++p;
            return p;
        });
    }

    std::span<const MapParameters> maps_;
    MapPoint start_;
    PeriodSearch search_;
    std::span<PeriodFound> found_;
    std::uint64_t mask_;
    std::vector<double> ring_;  // the lanes' last iterates, a row a clock, a lane to a column
    std::uint64_t clock_;
    std::vector<Lane> lanes_;
    double coefficient_;
    LaneLoops loops_;
    LaneValues values_{};
    alignas(32) double near_[kLanes] = {};  // each lane's tolerance at its newest point
    alignas(32) long returns_[kLanes] = {};
    std::size_t next_ = 0;
};

}  // namespace

void SearchTrueCycles(std::span<const MapParameters> maps, MapPoint start,
                      const PeriodSearch& search, std::span<PeriodFound> found,
                      LaneVectors vectors) {
    RequireLongestPeriod(search.longest);
    if (maps.empty()) return;
    WithMap(maps.front(), [&](auto equation) {
        Flight<decltype(equation)::value>(maps, start, search, found, vectors).Run();
    });
}

}  // namespace orbitscope
