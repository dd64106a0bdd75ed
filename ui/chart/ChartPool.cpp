/*
 * Lends one worker pool, built at the first call, to every caller.
 */
#include "ui/chart/ChartPool.h"

#include <algorithm>
#include <thread>

namespace orbitscope {

WorkerPool& ChartPool() {
    // hardware_concurrency may return 0, so the pool gets at least one thread.
    static WorkerPool pool(std::max(1, static_cast<int>(std::thread::hardware_concurrency())));
    return pool;
}

}  // namespace orbitscope
