// Sixteen orbits step together, four doubles to a vector, so that each one's chain from one
// iterate to the next hides behind the others' work; a lane whose orbit is done takes the next
// cell at once. The doubles only propose: a period is reported only with the cycle Newton's
// method closed in Extended near the orbit's end, stable or neutral, as SearchTrueCycle reports
// it.
#include "engine/PeriodsInFlight.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "platform/StopPoll.h"

namespace orbitscope {

namespace {

using Vector = double __attribute__((vector_size(32)));
constexpr int kWidth = 4;
constexpr int kVectors = 4;
constexpr int kLanes = kWidth * kVectors;

// A lane's values are held within ±kHeld once its orbit has passed the bound, so that no lane
// meets an infinity before its divergence is seen at the end of the stretch.
constexpr double kHeld = 1e6;
static_assert(kHeld > kDivergenceBound);
// Parameters up to this take a held value, squared, nowhere near the double range.
constexpr double kCarried = 1e100;
// The longest stretch between two looks at the lanes' bounds: an orbit that leaves at once
// wastes no more of its lane.
constexpr std::uint64_t kStretch = 64;
// A cache line between two lanes' rings, so that the same slot of every lane, written in one
// step, does not fall into the same few sets of the first cache; it also holds what the test
// four periods at a time reads past a ring's end.
constexpr std::uint64_t kRingGap = 8;
// A ring holds this many times an orbit's end, so that the end a look reads lies in one piece in
// most looks; only the newest part of it is ever in the caches.
constexpr std::uint64_t kRingLooks = 8;

struct LaneValues {
    alignas(32) double x[kLanes];
    alignas(32) double previous[kLanes];
    alignas(32) double a1[kLanes];
    alignas(32) double a2[kLanes];
    alignas(32) double largest[kLanes];  // the largest |x| since the lane's start
};

// `count` steps of every lane, the iterate after step n written to the slot of clock + n + 1 in
// the lane's ring, `stride` doubles after the one before; `mask` + 1 slots a ring, the clock
// counting down them, so that an orbit's end reads forwards from its newest iterate.
// One body for both instruction sets: inlined, the vectors take the target of the caller.
template <int k>
[[gnu::always_inline]] inline void StepLanes(LaneValues& lanes, double coefficient, double* ring,
                                             std::uint64_t mask, std::uint64_t stride,
                                             std::uint64_t clock, std::uint64_t count) {
    Vector x[kVectors], previous[kVectors], a1[kVectors], a2[kVectors], largest[kVectors];
    for (int v = 0; v < kVectors; ++v) {
        std::memcpy(&x[v], lanes.x + (v * kWidth), sizeof(Vector));
        std::memcpy(&previous[v], lanes.previous + (v * kWidth), sizeof(Vector));
        std::memcpy(&a1[v], lanes.a1 + (v * kWidth), sizeof(Vector));
        std::memcpy(&a2[v], lanes.a2 + (v * kWidth), sizeof(Vector));
        std::memcpy(&largest[v], lanes.largest + (v * kWidth), sizeof(Vector));
    }
    const Vector held = {kHeld, kHeld, kHeld, kHeld};
    const Vector c = {coefficient, coefficient, coefficient, coefficient};
    for (std::uint64_t n = 0; n < count; ++n) {
        double* slot = ring + (~(clock + n + 1) & mask);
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
            next = next < held ? next : held;
            next = next > -held ? next : -held;
            previous[v] = x[v];
            x[v] = next;
            const Vector size = next < 0 ? -next : next;
            largest[v] = largest[v] > size ? largest[v] : size;
            for (int i = 0; i < kWidth; ++i) slot[((v * kWidth) + i) * stride] = next[i];
        }
    }
    for (int v = 0; v < kVectors; ++v) {
        std::memcpy(lanes.x + (v * kWidth), &x[v], sizeof(Vector));
        std::memcpy(lanes.previous + (v * kWidth), &previous[v], sizeof(Vector));
        std::memcpy(lanes.largest + (v * kWidth), &largest[v], sizeof(Vector));
    }
}

using LongVector = long __attribute__((vector_size(32)));

// Whether the newest point of an orbit's end, end[0] and end[1] with the older values after
// them, is back within `near` after p steps, for p = 1 to `longest`: returns[p - 1] nonzero
// where it is, as RepeatPeriod's first comparison finds it. Within `near` both ways is its
// distance within it. False when it is back after no p, as for nearly every look.
[[gnu::always_inline]] inline bool FirstReturnsOf(const double* end, unsigned longest, double near,
                                                  long* returns) {
    const Vector x = {end[0], end[0], end[0], end[0]};
    const Vector previous = {end[1], end[1], end[1], end[1]};
    const Vector limit = {near, near, near, near};
    LongVector any = {};
    for (unsigned p = 1; p <= longest; p += kWidth) {
        Vector thenX, thenPrevious;
        std::memcpy(&thenX, end + p, sizeof(Vector));
        std::memcpy(&thenPrevious, end + p + 1, sizeof(Vector));
        const Vector gapX = x - thenX, gapPrevious = previous - thenPrevious;
        const LongVector back =
            (gapX <= limit) & (gapX >= -limit) & (gapPrevious <= limit) & (gapPrevious >= -limit);
        std::memcpy(returns + p - 1, &back, sizeof(back));
        any |= back;
    }
    return (any[0] | any[1] | any[2] | any[3]) != 0;
}

// The lanes' two loops, compiled for the processor's widest vectors.
struct LaneLoops {
    void (*steps)(LaneValues&, double, double*, std::uint64_t, std::uint64_t, std::uint64_t,
                  std::uint64_t);
    bool (*firstReturns)(const double*, unsigned, double, long*);
};

template <int k>
void NarrowSteps(LaneValues& lanes, double coefficient, double* ring, std::uint64_t mask,
                 std::uint64_t stride, std::uint64_t clock, std::uint64_t count) {
    StepLanes<k>(lanes, coefficient, ring, mask, stride, clock, count);
}

template <int k>
[[gnu::target("avx")]] void WideSteps(LaneValues& lanes, double coefficient, double* ring,
                                      std::uint64_t mask, std::uint64_t stride, std::uint64_t clock,
                                      std::uint64_t count) {
    StepLanes<k>(lanes, coefficient, ring, mask, stride, clock, count);
}

bool NarrowFirstReturns(const double* end, unsigned longest, double near, long* returns) {
    return FirstReturnsOf(end, longest, near, returns);
}

[[gnu::target("avx")]] bool WideFirstReturns(const double* end, unsigned longest, double near,
                                             long* returns) {
    return FirstReturnsOf(end, longest, near, returns);
}

template <int k>
LaneLoops ChooseLoops() {
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx")) return {WideSteps<k>, WideFirstReturns};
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

template <int k>
class Flight {
  public:
    Flight(std::span<const MapParameters> maps, MapPoint start, const PeriodSearch& search,
           std::span<PeriodFound> found)
        : maps_(maps),
          start_(start),
          search_(search),
          found_(found),
          mask_(std::bit_ceil(kRingLooks * (2 * std::uint64_t{search.longest} + 2)) - 1),
          stride_(mask_ + 1 + kRingGap),
          ring_(stride_ * kLanes),
          clock_(mask_ + 1),
          lanes_(kLanes, Lane{kIdle, 0, LookSchedule(search), kNever}),
          end_(2 * std::size_t{search.longest} + 2 + kWidth),
          firstReturns_(search.longest + kWidth),

          coefficient_(static_cast<double>(maps.front().coefficient)) {
        static const LaneLoops loops = ChooseLoops<k>();
        loops_ = loops;
    }

    void Run() {
        for (int l = 0; l < kLanes; ++l) Refill(l);
        for (;;) {
            std::uint64_t until = kNever;
            for (const Lane& lane : lanes_) until = std::min(until, lane.look);
            if (until == kNever) return;
            until = std::min(until, clock_ + kStretch);
            loops_.steps(values_, coefficient_, ring_.data(), mask_, stride_, clock_,
                         until - clock_);
            clock_ = until;
            PollStop();
            for (int l = 0; l < kLanes; ++l) {
                const bool due = lanes_[l].look == clock_ || values_.largest[l] > kDivergenceBound;
                if (due && lanes_[l].cell != kIdle) Look(l);
            }
        }
    }

  private:
    // Starts lane l on the next cell the doubles carry; the others are searched in Extended.
    void Refill(int l) {
        Lane& lane = lanes_[l];
        lane = Lane{kIdle, clock_, LookSchedule(search_), kNever};
        values_.x[l] = values_.previous[l] = values_.a1[l] = values_.a2[l] = 0;
        values_.largest[l] = 0;
        for (; next_ < maps_.size(); ++next_) {
            const MapParameters& map = maps_[next_];
            if (Carried(map, start_)) break;
            found_[next_] = SearchTrueCycle(map, start_, search_);
        }
        if (next_ == maps_.size()) return;
        const MapParameters& map = maps_[next_];
        found_[next_] = {};
        lane.cell = next_++;
        lane.look = clock_ + search_.transient + lane.looks.Look();
        values_.x[l] = static_cast<double>(start_.current);
        values_.previous[l] = static_cast<double>(start_.previous);
        values_.a1[l] = static_cast<double>(map.A1);
        values_.a2[l] = static_cast<double>(map.A2);
        Ring(l, clock_) = values_.x[l];
        Ring(l, clock_ - 1) = values_.previous[l];
    }

    double& Ring(int l, std::uint64_t clock) { return ring_[(l * stride_) + (~clock & mask_)]; }

    // Lane l at its look, or past the bound: its cell done, or its next look set.
    void Look(int l) {
        Lane& lane = lanes_[l];
        PeriodFound& found = found_[lane.cell];
        const std::uint64_t steps = clock_ - lane.origin;
        found.steps = steps > search_.transient ? steps - search_.transient : 0;
        if (values_.largest[l] > kDivergenceBound) {
            found.diverges = true;
            return Refill(l);
        }
        const unsigned p = EndPeriod(l);
        if (p != 0) {
            std::optional<TrueCycle> cycle =
                CycleProposedBy(maps_[lane.cell], {values_.x[l], values_.previous[l]}, p);
            if (cycle && cycle->stability != Stability::Unstable) {
                found.cycle = std::move(cycle);
                found.unstable.reset();
                return Refill(l);
            }
            if (cycle) found.unstable = std::move(cycle);
        }
        if (lane.looks.Last()) return Refill(l);
        lane.looks.Next(p != 0);
        lane.look = lane.origin + search_.transient + lane.looks.Look();
    }

    // The least period with which lane l's end repeats, as RepeatPeriod finds it: the newest
    // point's return after each p is tested four at a time first, and fails for nearly every
    // p; the full test is made only for the few left. An end the ring's wrap cuts in two is
    // copied out in one piece.
    unsigned EndPeriod(int l) {
        const unsigned longest = search_.longest;
        const std::uint64_t newest = ~clock_ & mask_, length = 2 * std::uint64_t{longest} + 2;
        const double* end = &Ring(l, clock_);
        if (newest + length > mask_ + 1) {
            for (std::uint64_t j = 0; j < length; ++j) end_[j] = Ring(l, clock_ - j);
            end = end_.data();
        }
        const double near =
            static_cast<double>(kRepeats) * std::max({1.0, std::fabs(end[0]), std::fabs(end[1])});
        if (!loops_.firstReturns(end, longest, near, firstReturns_.data())) return 0;
        const auto next = [&](unsigned p) {
            while (p <= longest && firstReturns_[p - 1] == 0) ++p;
            return p;
        };
        struct Point {
            double current, previous;
        };
        return RepeatPeriod(
            [&](std::uint64_t back) {
                return Point{end[back], end[back + 1]};
            },
            longest, next);
    }

    std::span<const MapParameters> maps_;
    MapPoint start_;
    PeriodSearch search_;
    std::span<PeriodFound> found_;
    std::uint64_t mask_;
    std::uint64_t stride_;
    std::vector<double> ring_;  // each lane's last iterates by the clock, lane after lane
    std::uint64_t clock_;
    std::vector<Lane> lanes_;
    std::vector<double> end_;         // a lane's last values at its look, newest first
    std::vector<long> firstReturns_;  // by p - 1: the newest point may be back after p steps
    double coefficient_;
    LaneValues values_{};
    std::size_t next_ = 0;
    LaneLoops loops_;
};

}  // namespace

void SearchTrueCycles(std::span<const MapParameters> maps, MapPoint start,
                      const PeriodSearch& search, std::span<PeriodFound> found) {
    RequireLongestPeriod(search.longest);
    if (maps.empty()) return;
    WithMap(maps.front(), [&](auto equation) {
        Flight<decltype(equation)::value>(maps, start, search, found).Run();
    });
}

}  // namespace orbitscope
