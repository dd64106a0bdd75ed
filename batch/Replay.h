// The replay of a period map: the run its text chunks describe, made again and compared.
#pragma once

#include "batch/BatchOptions.h"

namespace orbitscope {

// Runs the scan stored in the period map `options.replayFile` on `threads` threads and compares
// its raster's hash with the stored one: 0 and «совпадает» when they are equal; 1 when they
// differ, naming the first cell whose colour differs from the image where one does, or when the
// run fails; 2 for a file that is not such a map.
int ReplayBatch(const BatchOptions& options, int threads);

}  // namespace orbitscope
