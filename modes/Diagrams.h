// The bifurcation and Poincaré diagrams: they set the parameters themselves, drive the orbit
// step by step and plot its iterates. They classify nothing and leave the results list alone.
#pragma once

#include "modes/ComputationState.h"
#include "modes/RunOptions.h"
#include "platform/Extended.h"
#include "platform/Form.h"

namespace orbitscope {

// a1 from Edit5; a2 swept from A2From while below A2To, 20 points and 21 steps per pass.
void PlotBifurcation(ComputationState& state, const Form& form, const RunOptions& options);

// The same diagram at `a1`, which need not be the value the sweep starts from.
void PlotBifurcationAt(Extended a1, ComputationState& state, const Form& form,
                       const RunOptions& options);

// a1 from Edit5, a2 from Edit3; the 40 pairs (x(n), x(n+1)) of one orbit.
void PlotPoincare(ComputationState& state, const Form& form, const RunOptions& options);

}  // namespace orbitscope
