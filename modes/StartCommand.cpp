// The Start command's conversions and dispatch.
#include "modes/StartCommand.h"

#include "platform/BoxText.h"

namespace orbitscope {

namespace {

void ClearAndConvert(ComputationState& state, const Form& form) {
    form.Series1.Clear();
    ConvertBoxes(state, form.inputs);
}

}  // namespace

void ConvertBoxes(ComputationState& state, const FormInputs& in) {
    // Each box is converted and stored before the next is read, so a bad text leaves the
    // boxes before it stored and those after it as they were.
    EngineState& engine = state.engine;
    SweepValues& sweep = state.sweep;
    engine.History[7] = BoxToFloat(in, kLambda0Box);
    engine.History[8] = BoxToFloat(in, kLambda1Box);
    engine.Eps = BoxToFloat(in, kEpsBox);
    engine.Zero = BoxToFloat(in, kZeroBox);
    sweep.A2From = BoxToDouble(in, kA2FromBox);
    sweep.A2To = BoxToDouble(in, kA2ToBox);
    sweep.A1From = BoxToDouble(in, kA1FromBox);
    sweep.A1To = BoxToDouble(in, kA1ToBox);
    sweep.Step = BoxToDouble(in, kStepBox);
}

void RunStart(ComputationState& state, const Form& form, const RunOptions& options) {
    ClearAndConvert(state, form);
    const int mode = form.inputs.workMode;
    if (IsWorkMode(mode)) kWorkModes[mode].run(state, form, options);
}

void RunBifurcationAt(Extended a1, ComputationState& state, const Form& form,
                      const RunOptions& options) {
    ClearAndConvert(state, form);
    PlotBifurcationAt(a1, state, form, options);
}

}  // namespace orbitscope
