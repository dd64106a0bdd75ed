#include "modes/ParticularSolution.h"

#include "engine/Classifier.h"
#include "modes/WorkModes.h"

namespace orbitscope {

// The parameters are the stored lower limits: the box values rounded to double.
static_assert(kWorkModes[kParticularSolution].a1.from == kA1FromBox &&
              kWorkModes[kParticularSolution].a2.from == kA2FromBox);

void RunParticularSolution(ComputationState& state, const Form& form, const RunOptions& options) {
    EngineState& engine = state.engine;
    engine.A2 = state.sweep.A2From;
    engine.A1 = state.sweep.A1From;
    OrbitInputs orbit(form.inputs);
    ClassifyOrbit(engine, orbit, engine.A2, engine.A1, form.Memo1, form.Series1);
    // One orbit of one: what follows it (the analyses of a long orbit) is known to have begun.
    options.Progress(1, 1);
}

}  // namespace orbitscope
