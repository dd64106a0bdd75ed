// How a run is carried: how many threads the scan uses, how it is stopped and how it reports
// progress. None of it changes what the run computes.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

#include "platform/Errors.h"
#include "platform/WorkerPool.h"

namespace orbitscope {

struct RunOptions {
    // Threads for the scan: those of `pool` when there is one, kept from run to run, else
    // `threads` started for the scan alone.
    int threads = 1;
    WorkerPool* pool = nullptr;
    // Set from another thread to stop the run; it then ends with RunStopped.
    const std::atomic<bool>* stopRequested = nullptr;
    // Called on the run's thread with the orbits or passes done so far and their total.
    std::function<void(std::uint64_t done, std::uint64_t total)> onProgress;

    int Threads() const { return pool != nullptr ? pool->Size() : threads; }
    bool StopRequested() const {
        return stopRequested != nullptr && stopRequested->load(std::memory_order_relaxed);
    }
    void ThrowIfStopped() const {
        if (StopRequested()) throw RunStopped();
    }
    void Progress(std::uint64_t done, std::uint64_t total) const {
        if (onProgress) onProgress(done, total);
    }
};

}  // namespace orbitscope
