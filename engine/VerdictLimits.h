// The fixed numbers of the verdict computation, each named once: the window of iterates the
// checks read, the bound past which an orbit diverges, and the iterations from which each check
// applies and at which the orbit ends.
#pragma once

#include <cstddef>

namespace orbitscope {

// The newest iterates the checks read: History[0] the oldest, History[kWindowLength - 1] the
// newest.
inline constexpr std::size_t kWindowLength = 10;
// An orbit whose |x| passes this diverges. A single-precision constant, exact as a double and as
// an Extended: rounding is monotone, so a magnitude rounded below it is not above it exactly.
inline constexpr float kDivergenceBound = 32000.0f;
// The iterations an orbit takes at most; one that reaches them goes to the growth test.
inline constexpr unsigned kMaxIterations = 1000;
// The first iteration, counted from 1, at which the cycle checks 1 to 5 apply, and the first at
// which the settling checks 7 and 8 do.
inline constexpr unsigned kFirstCycleCheck = 12;
inline constexpr unsigned kFirstSettleCheck = 6;

}  // namespace orbitscope
