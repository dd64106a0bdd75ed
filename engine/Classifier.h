// Classification of one orbit: up to 1000 iterations, a fixed sequence of tests after each,
// and a growth test for an orbit that runs out of iterations.
#pragma once

#include <cstddef>
#include <functional>
#include <span>

#include "engine/EngineState.h"
#include "engine/Equations.h"
#include "engine/VerdictLimits.h"
#include "platform/Form.h"

namespace orbitscope {

// Iterates the orbit at the parameters A1 and A2 of the state from the start values of the
// boxes, and reports its verdict as a point at (a1, a2) and, unless MemoSilent, as listed lines.
// Writes only the window History of the state.
void ClassifyOrbit(EngineState& state, OrbitInputs& inputs, Extended a2, Extended a1,
                   ResultsList& memo, PointSeries& series);

// The parameters of one cell of a scan.
struct OrbitCell {
    Extended a1 = 0;
    Extended a2 = 0;
};

// Classifies the cells in order on `state`, with A1 and A2 set to each cell's, exactly as one
// ClassifyOrbit after another would: the same lines, points, state and error. Calls begin(i)
// before the outputs of cells[i]; an error raised by a cell comes after its outputs, and the
// cells after it are not begun. With the list silent, several orbits are in flight at once,
// and the window is brought up to date only when the call ends, by returning or by an error.
void ClassifyOrbits(EngineState& state, OrbitInputs& inputs, std::span<const OrbitCell> cells,
                    ResultsList& memo, PointSeries& series,
                    const std::function<void(std::size_t)>& begin);

// True when History[1..7], the seven iterates before the newest, grow: either steadily in
// magnitude (each magnitude exceeds the one before, each increase within half and twice the
// one before it), or as a linear recurrence x(k) = p x(k-1) + q x(k-2) that fits them exactly
// and has a root outside the unit circle (docs/classifier.md).
bool GrowthTest(const EngineState& state);

}  // namespace orbitscope
