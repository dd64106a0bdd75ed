// A region scan as a picture: one verdict per cell in grid order, the one drawn last where an
// orbit plots twice; cells the run did not reach (an error, a stop) have none.
#pragma once

#include <cstdint>
#include <vector>

#include "modes/ScanGrid.h"
#include "platform/PointChunks.h"

namespace orbitscope {

struct VerdictRaster {
    static constexpr std::int8_t kNone = -1;
    std::uint64_t columns = 0;
    std::uint64_t rows = 0;
    std::vector<std::int8_t> cells;  // row by row upward, each row rightward

    bool operator==(const VerdictRaster&) const = default;
};

VerdictRaster RasterOf(const ScanGrid& grid, const PointChunks& points);

}  // namespace orbitscope
