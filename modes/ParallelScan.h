// The scan's orbits spread over several threads. Each orbit's outputs depend only on its
// (a1, a2) and the run's inputs, so workers classify blocks of grid points on copies of the
// engine state and the run's thread hands the outputs over in grid order.
#pragma once

#include "engine/EngineState.h"
#include "modes/RunOptions.h"
#include "modes/ScanGrid.h"
#include "platform/Form.h"

namespace orbitscope {

// Whether the grid is worth spreading and the orbits are independent of the window's left-over
// values (they are for every equation of the table; a step that evaluates nothing reads
// History[9]).
bool CanSpread(const ScanGrid& grid, const FormInputs& inputs, const RunOptions& options);

// Classifies every point of the grid on options.Threads() threads. The form receives the same
// points and lines in the same order as from one thread, and the engine is left as one thread
// would leave it after the last orbit handed over, including when an orbit raises an error
// (rethrown here) or the run is stopped.
void ScanSpread(EngineState& engine, const ScanGrid& grid, const Form& form,
                const RunOptions& options);

}  // namespace orbitscope
