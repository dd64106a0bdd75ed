// Run options for the tests: a thread count, a pool, or a stop flag.
#pragma once

#include <atomic>

#include "modes/RunOptions.h"

namespace orbitscope::testing {

inline RunOptions OnThreads(int threads) {
    RunOptions options;
    options.threads = threads;
    return options;
}

inline RunOptions OnPool(WorkerPool& pool) {
    RunOptions options;
    options.pool = &pool;
    return options;
}

inline RunOptions StoppedBy(const std::atomic<bool>& stop, int threads) {
    RunOptions options = OnThreads(threads);
    options.stopRequested = &stop;
    return options;
}

}  // namespace orbitscope::testing
