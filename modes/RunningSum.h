// The running sums by which the scan and the bifurcation diagram advance a parameter, with
// the guards that refuse an endless sweep and one too large to hold.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Extended.h"

namespace orbitscope {

// Most points one diagram may plot: the cap keeps a run within memory on any machine and every
// redraw of the chart under 0.1 s (the figures behind it are in docs/performance.md).
inline constexpr std::uint64_t kMaxRunPoints = 4'000'000;

// Most cells one region scan may have. Its raster takes a byte a cell in the run and another
// in the window or the batch tool's period map: 10^9 cells are about 2 GB, what a desktop
// holds comfortably (docs/performance.md). Drawing does not grow with the grid.
inline constexpr std::uint64_t kMaxScanCells = 1'000'000'000;

// `n` with its digits in groups of three, as the refusals write counts.
std::string Thousands(std::uint64_t n);

// Longest sweep that is walked to be counted, in well under 0.1 s; a longer one is bounded
// from an estimate.
inline constexpr std::uint64_t kMaxCountedSteps = std::uint64_t{1} << 24;

// One step of a running sum: `sum` + `step` in Extended. Raises RunRefusedError when the
// addition does not advance the sum, which would leave a sweep endless.
Extended Advanced(Extended sum, double step);

// Refuses a step that is not positive, before anything is computed.
void RequirePositiveStep(double step);

// A number of values or points: exact, or known only to be more than `value`.
struct Count {
    std::uint64_t value = 0;
    bool exact = true;
};

// The points of a grid of `rows` by `columns`; beyond 2^64 it is only "more than".
Count Times(Count rows, Count columns);

// Raises RunRefusedError naming the count when `points` exceeds `most`.
void RequireWithinCap(Count points, std::uint64_t most = kMaxRunPoints);

// The length of a sweep from `from` by `step` while below `to`, and where it ends.
struct SweepCount {
    Count values;
    Extended end = 0;  // the first sum not below `to`; only when the count is exact
};

// Counts a sweep without keeping its values: walked when it has at most `longestWalk` values,
// else bounded from an estimate. A sum that would stop growing short of `to` raises
// RunRefusedError, whether the walk meets it or it is foreseen.
SweepCount CountSweep(Extended from, double to, double step,
                      std::uint64_t longestWalk = kMaxCountedSteps);

// Counts a sweep exactly and finds where it ends without walking all of it: within a binade
// every addition moves the sum by the same amount, so that a sweep of any length takes a few
// additions a binade. A sum that stops growing short of `to`, and a count past 2^64, raise
// RunRefusedError.
SweepCount LeapSweep(Extended from, double to, double step);

// The values from, from + step, ... that are below `to`, and the first that is not.
struct SweepAxis {
    std::vector<Extended> values;
    Extended end = 0;
};

// Walks the axis once, keeping its values: for a sweep counted and found within the cap.
SweepAxis WalkAxis(Extended from, double to, double step);

}  // namespace orbitscope
