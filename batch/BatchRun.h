// One run of the batch tool: the Start command on the options' inputs, collecting what the
// window would show, then the outputs written. The tool's main and its benchmark share it.
#pragma once

#include <atomic>

#include "batch/BatchOptions.h"

namespace orbitscope {

// Runs the Start command and writes the points and the results as the options ask, also
// after a run error or a stop through `stopRequested`. Errors go to standard error, and so
// does the progress bar when `showProgress` is set. Returns the tool's exit status: 0, or 1
// after a run error, a stop or a failed open or write.
int RunBatch(const BatchOptions& options, int threads, bool showProgress,
             const std::atomic<bool>* stopRequested = nullptr);

}  // namespace orbitscope
