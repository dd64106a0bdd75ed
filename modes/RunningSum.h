// The running sums by which the scan and the bifurcation diagram advance a parameter, with
// the guards that refuse an endless sweep and one too large to hold.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/Extended.h"

namespace orbitscope {

// Most points one run may plot: the cap keeps a run within memory on any machine and every
// redraw of the chart under 0.1 s (the figures behind it are in the README's benchmarks).
inline constexpr std::uint64_t kMaxRunPoints = 4'000'000;

// One step of a running sum: `sum` + `step` in Extended. Raises RunRefusedError when the
// addition does not advance the sum, which would leave a sweep endless.
Extended Advanced(Extended sum, double step);

// Refuses a step that is not positive, before anything is computed.
void RequirePositiveStep(double step);

// Raises RunRefusedError naming the count when `points` exceeds kMaxRunPoints.
void RequireWithinCap(std::uint64_t points);

// An estimate of the additions needed to pass from `from` to `to`, for the guards.
Extended EstimatedSteps(Extended from, double to, double step);

// The values from, from + step, ... that are below `to`, and the first that is not.
struct SweepAxis {
    std::vector<Extended> values;
    Extended end = 0;
};

// Walks the axis once; refuses a stalled sum or more than kMaxRunPoints values.
SweepAxis WalkAxis(Extended from, double to, double step);

}  // namespace orbitscope
