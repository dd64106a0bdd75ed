// The Start command: clears the plot, converts the nine boxes in their fixed order and runs
// the chosen kind of work.
#pragma once

#include "modes/ComputationState.h"
#include "modes/RunOptions.h"
#include "platform/Form.h"

namespace orbitscope {

// Work modes, the item indices of the work-mode selector.
enum WorkMode : int {
    kSolutionRegion = 0,
    kParticularSolution = 1,
    kBifurcation = 2,
    kPoincare = 3
};

// One click on Start. Errors are not caught: what was drawn and listed before one stays, and
// the state keeps the values it had reached.
void RunStart(ComputationState& state, const Form& form, const RunOptions& options = {});

}  // namespace orbitscope
