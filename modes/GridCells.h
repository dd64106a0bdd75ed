// Which grid cell each point of a region scan lies on: the points come in grid order, one or
// two to a cell (an orbit that plots twice puts both on its cell), so walking the grid beside
// them finds each one's cell.
#pragma once

#include <cstdint>
#include <vector>

#include "modes/ComputationState.h"
#include "modes/ScanGrid.h"
#include "platform/PointChunks.h"

namespace orbitscope {

// The grid index of each point's cell. Raises Exception for a point off the grid.
std::vector<std::uint64_t> CellOfEachPoint(const ScanGrid& grid, const PointChunks& points);

// The grid of the region scan that Start made over `sweep`, walked again.
ScanGrid GridOf(const SweepValues& sweep);

}  // namespace orbitscope
