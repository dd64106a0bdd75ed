// The cycle an orbit settles on, found from the orbit's end and refined by Newton's method:
// its least period, its points and its two multipliers.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/CycleSolver.h"

namespace orbitscope {

// The longest period looked for unless another is chosen, and the longest that may be chosen.
inline constexpr unsigned kLongestTruePeriod = 64;
inline constexpr unsigned kMostTruePeriod = 250;
// Steps an orbit may take past its transient to close on a cycle when the search is given a
// budget: a cycle whose multiplier is -0,99 closes to 10^-6 in some 1,400 of its periods.
inline constexpr std::uint64_t kDefaultPeriodBudget = 20'000;

struct PeriodSearch {
    unsigned transient = 1000;              // steps dropped before the first look
    unsigned longest = kLongestTruePeriod;  // 1 to kMostTruePeriod
    std::uint64_t budget = 0;               // steps past the transient; 0: one look only
};

struct PeriodFound {
    // The cycle the orbit settled on, stable or neutral; none: diverges, or bounded with no
    // period found. An unstable cycle is never the orbit's period: the orbit only passes it.
    std::optional<TrueCycle> cycle;
    std::optional<TrueCycle> unstable;  // the last unstable cycle its end passed, when no period
    bool diverges = false;              // the orbit left the bound or the number range
    std::uint64_t steps = 0;            // steps taken past the transient
};

// The orbit's end repeats with period p when every coordinate of its last p points lies this
// close, relative to the orbit's size, to the point p steps before.
inline constexpr Extended kRepeats = 1e-6L;

// The least p <= longest with which an orbit's end repeats, 0 for none; back(j) is the point j
// steps before the newest, as a MapPoint or any pair of `current` and `previous` in one type.
// `mayRepeat(p)`, when given, is the least q >= p after which the newest point may be back
// within the tolerance, from a quicker computation of the test below's first comparison.
template <class Back, class MayRepeat>
unsigned RepeatPeriod(const Back& back, unsigned longest, const MayRepeat& mayRepeat) {
    using Real = decltype(back(0).current);
    const auto size = [](const auto& z) {
        return std::max({Real{1}, std::fabs(z.current), std::fabs(z.previous)});
    };
    const auto distance = [](const auto& a, const auto& b) {
        return std::max(std::fabs(a.current - b.current), std::fabs(a.previous - b.previous));
    };
    for (unsigned p = mayRepeat(1); p <= longest; p = mayRepeat(p + 1)) {
        bool repeats = true;
        for (unsigned j = 0; j < p && repeats; ++j) {
            const auto now = back(j);
            repeats = distance(now, back(j + p)) <= static_cast<Real>(kRepeats) * size(now);
        }
        if (repeats) return p;
    }
    return 0;
}

template <class Back>
unsigned RepeatPeriod(const Back& back, unsigned longest) {
    return RepeatPeriod(back, longest, [](unsigned p) { return p; });
}

// When the search looks at the orbit's end, in steps past the transient: first after
// 2 * longest steps, then every `longest` steps more up to the budget's last step. An orbit
// still approaching its cycle may repeat before it ends near the cycle: each time the cycle it
// proposes is not near, or unstable, the next look waits twice as long, so that an orbit that
// never closes costs a few refinements, not one a look.
class LookSchedule {
  public:
    explicit LookSchedule(const PeriodSearch& search)
        : wait_(search.longest),
          look_(2 * std::uint64_t{search.longest}),
          last_(std::max(search.budget, look_)) {}

    std::uint64_t Look() const { return look_; }
    bool Last() const { return look_ == last_; }
    // To the next look, after one whose proposed cycle, if any, was refused.
    void Next(bool refused) {
        if (refused) wait_ *= 2;
        look_ = std::min(look_ + wait_, last_);
    }

  private:
    std::uint64_t wait_;
    std::uint64_t look_;
    std::uint64_t last_;
};

// The cycle of period p an orbit's end `end` proposes, closed in Extended and reduced to its
// least period, stable, neutral or unstable; none when Newton's method does not close a cycle
// near the end, or leaves the number range on its way.
std::optional<TrueCycle> CycleProposedBy(const MapParameters& map, MapPoint end, unsigned p);

// Drops the transient, then looks for the least period p <= `longest` with which the orbit's
// end repeats: first after 2 * `longest` steps, then every `longest` steps more while the
// budget lasts, so that a cycle approached slowly is not lost. Each period seen is refined in
// Extended by Newton's method; no cycle when it does not settle near the orbit's end, and the
// search goes on past an unstable one.
// Raises RunStopped when the thread's stop request is set (platform/StopPoll.h), and
// RunRefusedError for a longest period outside 1 to kMostTruePeriod.
PeriodFound SearchTrueCycle(const MapParameters& map, MapPoint start, const PeriodSearch& search);

// One look after `transient` steps, for periods up to kLongestTruePeriod: the settled cycle.
std::optional<TrueCycle> FindTrueCycle(const MapParameters& map, MapPoint start,
                                       unsigned transient = 1000);

// Refuses a longest period outside 1 to kMostTruePeriod, before anything is computed.
void RequireLongestPeriod(unsigned longest);

}  // namespace orbitscope
