// The Start command: clears the plot, converts the nine boxes in their fixed order and runs
// the chosen kind of work; a work-mode index outside the table runs nothing.
#pragma once

#include "modes/ComputationState.h"
#include "modes/RunOptions.h"
#include "modes/WorkModes.h"
#include "platform/Extended.h"
#include "platform/Form.h"

namespace orbitscope {

// One click on Start. Errors are not caught: what was drawn and listed before one stays, and
// the state keeps the values it had reached.
void RunStart(ComputationState& state, const Form& form, const RunOptions& options = {});

// What Start stores before it runs: the start values and tolerances in the engine, the limits
// and the step in the sweep, the boxes converted in Start's order.
void ConvertBoxes(ComputationState& state, const FormInputs& inputs);

// A Start of the bifurcation diagram at `a1` rather than at the value of the box that begins
// a2's sweep, whatever mode is selected: no texts of the boxes can give the two apart. The
// boxes are converted as Start converts them.
void RunBifurcationAt(Extended a1, ComputationState& state, const Form& form,
                      const RunOptions& options = {});

}  // namespace orbitscope
