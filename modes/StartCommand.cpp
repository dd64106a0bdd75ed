// The Start command's conversions and dispatch.
#include "modes/StartCommand.h"

#include "engine/Classifier.h"
#include "modes/Diagrams.h"
#include "modes/ScanRegion.h"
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
    engine.History[7] = StrToFloat(in.Text(Box::Edit1));
    engine.History[8] = StrToFloat(in.Text(Box::Edit2));
    engine.Eps = StrToFloat(in.Text(Box::Edit7));
    engine.Zero = StrToFloat(in.Text(Box::Edit8));
    sweep.A2From = DoubleBox(in, Box::Edit5);
    sweep.A2To = DoubleBox(in, Box::Edit11);
    sweep.A1From = DoubleBox(in, Box::Edit3);
    sweep.A1To = DoubleBox(in, Box::Edit10);
    sweep.Step = DoubleBox(in, Box::Edit9);

    switch (in.workMode) {
        case kSolutionRegion:
            ScanRegion(state, form, options);
            break;
        case kParticularSolution: {
            engine.A2 = sweep.A2From;
            engine.A1 = sweep.A1From;
            OrbitInputs orbit(in);
            ClassifyOrbit(engine, orbit, engine.A2, engine.A1, form.Memo1, form.Series1);
            break;
        }
        case kBifurcation:
            PlotBifurcation(state, form, options);
            break;
        case kPoincare:
            PlotPoincare(state, form);
            break;
        default:
            break;
    }
}

}  // namespace orbitscope
