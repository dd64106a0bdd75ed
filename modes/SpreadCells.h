// Independent pieces of work, numbered 0 to count - 1, computed on every thread of a run. Each
// piece writes only its own result, so the results are the same for any thread count.
#pragma once

#include <cstdint>
#include <functional>

#include "modes/RunOptions.h"

namespace orbitscope {

// Calls compute(cell) once for every cell on options.Threads() threads, reporting progress on
// the calling thread. An error raised by a cell is rethrown here, that of the lowest cell when
// several raise; a stop request ends the run with RunStopped once the workers have returned.
// The cells' long orbits see the stop too (platform/StopPoll.h): a cell they stop is not done.
void SpreadCells(std::uint64_t count, const RunOptions& options,
                 const std::function<void(std::uint64_t cell)>& compute);

}  // namespace orbitscope
