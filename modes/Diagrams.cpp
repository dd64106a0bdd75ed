// The two diagram plotters. Neither bounds the orbit: an iterate beyond the double range
// raises the overflow error when it is narrowed for the next step or for the plot.
#include "modes/Diagrams.h"

#include "engine/Equations.h"
#include "modes/RunningSum.h"
#include "modes/WorkModes.h"
#include "platform/BoxText.h"
#include "platform/FloatingPoint.h"

namespace orbitscope {

namespace {

constexpr TColor kBifurcationColour = clRed;
constexpr TColor kPoincareColour = clBlue;
constexpr int kPointsPerPass = 20;
constexpr int kStepsPerPass = kPointsPerPass + 1;
constexpr int kPoincarePoints = 40;

// Counts the diagram's passes before the first, so that a stalled sum or an oversized diagram
// is refused before anything is drawn. Each pass makes kStepsPerPass additions, so the last
// one goes on past `to`: those additions are checked too.
std::uint64_t CountPasses(Extended from, double to, double step) {
    if (!(from < to)) return 0;
    RequirePositiveStep(step);
    const SweepCount steps = CountSweep(from, to, step);
    const std::uint64_t passes = steps.values.value / kStepsPerPass;
    if (!steps.values.exact) RequireWithinCap({passes * kPointsPerPass, false});
    const std::uint64_t counted = passes + (steps.values.value % kStepsPerPass != 0);
    RequireWithinCap({counted * kPointsPerPass, true});
    Extended sum = steps.end;
    for (std::uint64_t k = steps.values.value; k < counted * kStepsPerPass; ++k) {
        sum = Advanced(sum, step);
    }
    return counted;
}

void LoadStartValues(EngineState& engine, const FormInputs& inputs) {
    engine.History[7] = BoxToFloat(inputs, kLambda0Box);
    engine.History[8] = BoxToFloat(inputs, kLambda1Box);
}

}  // namespace

void PlotBifurcation(ComputationState& state, const Form& form, const RunOptions& options) {
    PlotBifurcationAt(BoxToFloat(form.inputs, kWorkModes[kBifurcation].a1.from), state, form,
                      options);
}

void PlotBifurcationAt(Extended a1, ComputationState& state, const Form& form,
                       const RunOptions& options) {
    EngineState& engine = state.engine;
    const SweepValues& sweep = state.sweep;
    engine.A1 = a1;
    // The sweep of a2 starts from its box's value as the Start command stored it.
    static_assert(kWorkModes[kBifurcation].a2.from == kA2FromBox &&
                  kWorkModes[kBifurcation].a2.to == kA2ToBox);
    engine.A2 = sweep.A2From;
    const std::uint64_t passes = CountPasses(engine.A2, sweep.A2To, sweep.Step);

    OrbitInputs orbit(form.inputs);
    for (std::uint64_t pass = 0; engine.A2 < sweep.A2To; ++pass) {
        options.ThrowIfStopped();
        LoadStartValues(engine, form.inputs);
        for (int k = 0; k < kPointsPerPass; ++k) {
            StepOrbit(engine, orbit);
            ShiftHistory(engine);
            form.Series1.AddXY(
                {NarrowToDouble(engine.A2), NarrowToDouble(engine.History[9]), kBifurcationColour});
            engine.A2 = Advanced(engine.A2, sweep.Step);
        }
        engine.A2 = Advanced(engine.A2, sweep.Step);
        options.Progress(pass + 1, passes);
    }
}

// Forty steps are over at once: nothing to stop or report.
void PlotPoincare(ComputationState& state, const Form& form, const RunOptions&) {
    EngineState& engine = state.engine;
    engine.A1 = BoxToFloat(form.inputs, kWorkModes[kPoincare].a1.from);
    engine.A2 = BoxToFloat(form.inputs, kWorkModes[kPoincare].a2.from);
    LoadStartValues(engine, form.inputs);

    OrbitInputs orbit(form.inputs);
    for (int k = 0; k < kPoincarePoints; ++k) {
        StepOrbit(engine, orbit);
        form.Series1.AddXY({NarrowToDouble(engine.History[8]), NarrowToDouble(engine.History[9]),
                            kPoincareColour});
        ShiftHistory(engine);
    }
}

}  // namespace orbitscope
