// The Start command's conversions and dispatch.
#include "modes/StartCommand.h"

#include "platform/FloatingPoint.h"
#include "platform/NumberText.h"

namespace orbitscope {

namespace {
double DoubleBox(const FormInputs& inputs, Box box) {
    return NarrowToDouble(StrToFloat(inputs.Text(box)));
}
}  // namespace

void RunStart(ComputationState& state, const Form& form, const RunOptions& options) {
    form.Series1.Clear();

    // Each box is converted and stored before the next is read, so a bad text leaves the
    // boxes before it stored and those after it as they were.
    const FormInputs& in = form.inputs;
    EngineState& engine = state.engine;
    SweepValues& sweep = state.sweep;
    engine.History[7] = StrToFloat(in.Text(kLambda0Box));
    engine.History[8] = StrToFloat(in.Text(kLambda1Box));
    engine.Eps = StrToFloat(in.Text(kEpsBox));
    engine.Zero = StrToFloat(in.Text(kZeroBox));
    sweep.A2From = DoubleBox(in, kA2FromBox);
    sweep.A2To = DoubleBox(in, kA2ToBox);
    sweep.A1From = DoubleBox(in, kA1FromBox);
    sweep.A1To = DoubleBox(in, kA1ToBox);
    sweep.Step = DoubleBox(in, kStepBox);

    if (IsWorkMode(in.workMode)) kWorkModes[in.workMode].run(state, form, options);
}

}  // namespace orbitscope
