// A run of the Start command against collected outputs, as the tests drive it.
#pragma once

#include <string>

#include "modes/StartCommand.h"
#include "platform/Collected.h"

namespace orbitscope::testing {

// The window's default texts, a fresh state and collected outputs.
struct Recorder {
    FormInputs inputs = DefaultFormInputs();
    ComputationState state;
    CollectedList memo;
    CollectedSeries series;

    void Start(const RunOptions& options = {}) {
        RunStart(state, Form{inputs, memo, series}, options);
    }
    // The particular-solution mode, listing iterates as its selector would set it.
    void StartOrbit(const std::string& a1, const std::string& a2) {
        inputs.workMode = kParticularSolution;
        inputs.Text(Box::Edit3) = a1;
        inputs.Text(Box::Edit5) = a2;
        state.engine.MemoSilent = MemoSilentAfter(kParticularSolution, state.engine.MemoSilent);
        Start();
    }
};

}  // namespace orbitscope::testing
