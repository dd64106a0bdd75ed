// The cycle an orbit settles on, found from the orbit's end and refined by Newton's method:
// its least period, its points and its two multipliers.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "engine/MapOrbit.h"

namespace orbitscope {

inline constexpr unsigned kLongestTruePeriod = 64;

// An eigenvalue of the cycle's Jacobian product, complex where the product has none real.
struct Multiplier {
    Extended re = 0;
    Extended im = 0;
    Extended Modulus() const { return std::hypot(re, im); }
};

struct TrueCycle {
    unsigned period = 0;
    std::vector<Extended> points;           // x of each point, in the orbit's order
    std::array<Multiplier, 2> multipliers;  // by modulus, largest first
    bool stable = false;                    // both multipliers inside the unit circle
};

// Drops `transient` steps, looks for the least period p <= 64 with which the orbit's end
// repeats, and refines that cycle in Extended. None when the orbit diverges, repeats with no
// such period, or Newton's method does not settle on a cycle near it. Raises RunStopped when
// the thread's stop request is set (platform/StopPoll.h).
std::optional<TrueCycle> FindTrueCycle(const MapParameters& map, MapPoint start,
                                       unsigned transient = 1000);

}  // namespace orbitscope
