// A region scan as a picture: one verdict per cell in grid order, the one drawn last where an
// orbit plots twice; cells the run did not reach (an error, a stop) have none.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "modes/ComputationState.h"
#include "modes/ScanGrid.h"
#include "platform/DefaultInitAllocator.h"
#include "platform/Plot.h"
#include "platform/PointChunks.h"
#include "platform/WorkerPool.h"

namespace orbitscope {

struct VerdictRaster {
    static constexpr std::int8_t kNone = -1;
    // Grown uninitialised: a fine map's cells are written once, on every thread.
    using Cells = std::vector<std::int8_t, DefaultInitAllocator<std::int8_t>>;
    std::uint64_t columns = 0;
    std::uint64_t rows = 0;
    Cells cells;  // row by row upward, each row rightward

    bool operator==(const VerdictRaster&) const = default;
};

// The picture of the pieces a scan over `sweep` handed over, in grid order; the grid is walked
// again only when the scan handed over none. Gathered on the pool's threads when there is one.
VerdictRaster RasterOf(const SweepValues& sweep, std::span<const RasterPiece> pieces,
                       WorkerPool* pool = nullptr);

// The same picture from points copied out of a plot, in the order they were drawn.
VerdictRaster RasterOf(const ScanGrid& grid, const PointChunks& points);

}  // namespace orbitscope
