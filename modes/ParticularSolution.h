// The particular solution: one orbit at a1 and a2 from the lower-limit boxes, classified and,
// unless the list is silent, listed iterate by iterate.
#pragma once

#include "modes/ComputationState.h"
#include "modes/RunOptions.h"
#include "platform/Form.h"

namespace orbitscope {

void RunParticularSolution(ComputationState& state, const Form& form, const RunOptions& options);

}  // namespace orbitscope
