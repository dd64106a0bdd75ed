// Workers claim cells in increasing order from one counter, so when a cell fails every cell
// below it has been claimed: the lowest failing cell is the first in order, whichever thread
// met it first.
#include "modes/SpreadCells.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <limits>
#include <mutex>
#include <optional>

#include "platform/FloatingPoint.h"
#include "platform/StopPoll.h"

namespace orbitscope {

namespace {

constexpr auto kStopPoll = std::chrono::milliseconds(10);
constexpr std::uint64_t kNoCell = std::numeric_limits<std::uint64_t>::max();

struct Shared {
    std::uint64_t count = 0;
    const RunOptions* options = nullptr;
    const std::function<void(std::uint64_t)>* compute = nullptr;

    // Claimed by every cell: kept off the lines the others share.
    alignas(64) std::atomic<std::uint64_t> next{0};
    alignas(64) std::atomic<std::uint64_t> done{0};
    alignas(64) std::atomic<std::uint64_t> firstFailed{kNoCell};

    std::mutex mutex;
    std::condition_variable ended;
    int running = 0;                    // workers still in the job, guarded by mutex
    std::uint64_t errorCell = kNoCell;  // guarded by mutex
    std::exception_ptr error;           // raised by errorCell
};

void Work(Shared& shared) {
    SetNumericEnvironment();
    // Long orbits look at the stop inside a cell, as the loop does between cells.
    const StopScope stop(shared.options->stopRequested);
    for (;;) {
        if (shared.options->StopRequested()) break;
        const std::uint64_t cell = shared.next.fetch_add(1, std::memory_order_relaxed);
        if (cell >= shared.count || cell > shared.firstFailed.load()) break;
        try {
            (*shared.compute)(cell);
        } catch (const RunStopped&) {
            break;  // the cell is not done: the run ends stopped
        } catch (...) {
            std::lock_guard lock(shared.mutex);
            if (cell < shared.errorCell) {
                shared.errorCell = cell;
                shared.error = std::current_exception();
            }
            std::uint64_t failed = shared.firstFailed.load();
            while (cell < failed && !shared.firstFailed.compare_exchange_weak(failed, cell)) {
            }
            SetNumericEnvironment();
            continue;
        }
        shared.done.fetch_add(1, std::memory_order_relaxed);
    }
    std::lock_guard lock(shared.mutex);
    if (--shared.running == 0) shared.ended.notify_one();
}

}  // namespace

void SpreadCells(std::uint64_t count, const RunOptions& options,
                 const std::function<void(std::uint64_t cell)>& compute) {
    Shared shared;
    shared.count = count;
    shared.options = &options;
    shared.compute = &compute;
    std::optional<WorkerPool> own;
    WorkerPool* pool = options.pool;
    if (pool == nullptr) pool = &own.emplace(std::max(1, options.threads));
    shared.running = pool->Size();
    pool->Start([&shared] { Work(shared); });
    std::uint64_t reported = 0;
    const auto report = [&] {
        const std::uint64_t done = shared.done.load(std::memory_order_relaxed);
        if (done != reported) options.Progress(reported = done, count);
    };
    {
        std::unique_lock lock(shared.mutex);
        while (shared.running > 0) {
            shared.ended.wait_for(lock, kStopPoll);
            lock.unlock();
            report();
            lock.lock();
        }
    }
    pool->Wait();
    report();  // the last cells may end after the last report above
    if (shared.error) std::rethrow_exception(shared.error);
    if (shared.done.load() < count) throw RunStopped();
}

}  // namespace orbitscope
