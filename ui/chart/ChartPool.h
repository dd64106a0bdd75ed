// The threads that read a drawn raster's every cell for the window (its counts, a verdict's
// outline, the saves), so that the interface thread only waits for them; apart from a run's
// pool, which an analysis may hold while the key is clicked.
#pragma once

#include "platform/WorkerPool.h"

namespace orbitscope {

WorkerPool& ChartPool();

}  // namespace orbitscope
