// A Lyapunov exponent (λ1 or λ2) over the cells of a region scan's grid, and λ1 along a line
// of a2 values at the bifurcation diagram's a1: the orbits the window shades and draws, each
// from the boxes' start values with the boxes' coefficient.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "engine/Lyapunov.h"
#include "modes/RunOptions.h"
#include "modes/ScanGrid.h"
#include "platform/Form.h"

namespace orbitscope {

// One exponent of one orbit; none when the orbit diverges.
using OrbitExponent = std::optional<Exponent>;

// Which of the two exponents, with the name every text about it gives it.
struct ExponentChoice {
    const char* name;  // UTF-8
    Exponent LyapunovExponents::*pick;
};
inline constexpr ExponentChoice kLargestExponent{"λ1", &LyapunovExponents::largest};
inline constexpr ExponentChoice kSmallestExponent{"λ2", &LyapunovExponents::smallest};

// The grid a region scan over the boxes' limits and step visits, the boxes converted and the
// sums walked as the Start command and the scan do. A step that is not positive, or a grid
// beyond the scan's cap, raises RunRefusedError.
ScanGrid GridOfBoxes(const FormInputs& inputs);

// The chosen exponent at every cell of `grid`, in the grid's order (a1 fastest). Spread over
// the options' threads, the same for any count; a stop request ends it with RunStopped.
std::vector<OrbitExponent> ExponentsOver(const ScanGrid& grid, const FormInputs& inputs,
                                         const LyapunovOptions& lyapunov, const RunOptions& options,
                                         const ExponentChoice& which = kLargestExponent);

// `count` values of a2 at the centres of `count` equal parts of [from, to]: one per pixel of
// a chart that shows the range.
std::vector<Extended> A2Line(double from, double to, int count);

// λ1 at (`a1`, each a2 of `a2`); spread and stopped as above.
std::vector<OrbitExponent> LargestExponentsAlongA2(Extended a1, std::span<const Extended> a2,
                                                   const FormInputs& inputs,
                                                   const LyapunovOptions& lyapunov,
                                                   const RunOptions& options);
// The same at the bifurcation diagram's a1 from its box.
std::vector<OrbitExponent> LargestExponentsAlongA2(std::span<const Extended> a2,
                                                   const FormInputs& inputs,
                                                   const LyapunovOptions& lyapunov,
                                                   const RunOptions& options);

}  // namespace orbitscope
