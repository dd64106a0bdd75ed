// What one run without a window (the batch tool's, the Python module's) starts from: the state
// as a window just opened leaves it for the chosen mode, collected outputs, and threads
// started before the run's memory grows and kept for writing the outputs.
#pragma once

#include <atomic>
#include <optional>

#include "modes/ComputationState.h"
#include "modes/RunOptions.h"
#include "modes/WorkModes.h"
#include "platform/Collected.h"

namespace orbitscope {

struct RunSetup {
    RunSetup(const FormInputs& inputs, int threads, const std::atomic<bool>* stopRequested) {
        state.engine.MemoSilent = MemoSilentAfter(inputs.workMode, state.engine.MemoSilent);
        if (threads > 1) pool.emplace(threads);
        run.threads = threads;
        run.pool = pool ? &*pool : nullptr;
        run.stopRequested = stopRequested;
    }
    RunSetup(const RunSetup&) = delete;
    RunSetup& operator=(const RunSetup&) = delete;

    ComputationState state;
    CollectedRun collected;
    std::optional<WorkerPool> pool;
    RunOptions run;
};

}  // namespace orbitscope
