// The cycle an orbit settles on, found from the orbit's end and refined by Newton's method:
// its least period, its points and its two multipliers.
#pragma once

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
