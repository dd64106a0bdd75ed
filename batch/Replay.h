// The replay of a period map: the run its text chunks describe, made again and compared.
#pragma once

#include <atomic>

#include "batch/BatchOptions.h"

namespace orbitscope {

// Runs the scan stored in the period map `options.replayFile` on `threads` threads and compares
// its raster's hash with the stored one: 0 and «совпадает» when they are equal; 1 when they
// differ, naming the first cell whose colour differs from the image where one does, when the
// image's own cells or size are not those its texts keep (checked before the run), or when the
// run fails, memory runs out or the run is stopped through `stopRequested`; 2 for a file that is
// not such a map or cannot be read.
int ReplayBatch(const BatchOptions& options, int threads,
                const std::atomic<bool>* stopRequested = nullptr);

}  // namespace orbitscope
