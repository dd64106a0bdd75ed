// A computation called from Python runs on a thread of its own while the calling thread waits
// for it without the GIL, looking at Python's signals every few milliseconds: Ctrl+C in a
// script or a notebook's interrupt sets the run's stop flag, as a signal does in the batch
// tool, and the call raises KeyboardInterrupt once the run has ended.
#pragma once

#include <pybind11/pybind11.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>
#include <type_traits>

#include "platform/FloatingPoint.h"
#include "platform/StopPoll.h"

namespace orbitscope {

// Calls compute(stopRequested) off the calling thread and returns what it returns; rethrows
// what it raises.
template <class Compute>
auto RunReleased(Compute&& compute) {
    using Result = std::invoke_result_t<Compute&, const std::atomic<bool>*>;
    std::atomic<bool> stop{false};
    std::optional<Result> result;
    std::exception_ptr error;
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    bool interrupted = false;
    {
        pybind11::gil_scoped_release release;
        std::thread worker([&] {
            SetNumericEnvironment();
            const StopScope scope(&stop);
            try {
                result.emplace(compute(&stop));
            } catch (...) {
                error = std::current_exception();
            }
            {
                std::lock_guard lock(mutex);
                done = true;
            }
            ended.notify_one();
        });
        for (;;) {
            {
                std::unique_lock lock(mutex);
                if (ended.wait_for(lock, std::chrono::milliseconds(20), [&] { return done; })) {
                    break;
                }
            }
            if (!interrupted) {
                pybind11::gil_scoped_acquire acquire;
                // Only the main thread sees signals; elsewhere (a dask worker) this is 0.
                interrupted = PyErr_CheckSignals() != 0;
            }
            if (interrupted) stop.store(true, std::memory_order_relaxed);
        }
        worker.join();
    }
    // The KeyboardInterrupt that PyErr_CheckSignals raised, whatever the run made of the stop.
    if (interrupted) throw pybind11::error_already_set();
    if (error) std::rethrow_exception(error);
    return std::move(*result);
}

}  // namespace orbitscope
