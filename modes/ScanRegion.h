// The scan of the (a1, a2) plane: rows upward from A2From, each row rightward from A1From,
// one classification per grid point.
#pragma once

#include "modes/ComputationState.h"
#include "modes/RunOptions.h"
#include "modes/ScanGrid.h"
#include "platform/Form.h"

namespace orbitscope {

// Refuses, before any orbit, a step that is not positive or does not advance a running sum,
// and a grid of more than kMaxScanCells points. With several threads the orbits are spread
// over them; the points, lines, final state and any error are those of one thread.
void ScanRegion(ComputationState& state, const Form& form, const RunOptions& options);

// Classifies every cell of `grid`, a whole scan's or a rectangle of one (its values the
// whole grid's sums), in grid order to the form as ScanRegion does, with no guard.
void ScanCells(EngineState& engine, const ScanGrid& grid, const Form& form,
               const RunOptions& options);

}  // namespace orbitscope
