// The grid of a region scan walked again from its sweep: for what the raster does not keep,
// the running sums in Extended.
#pragma once

#include <cstdint>
#include <vector>

#include "modes/ComputationState.h"
#include "modes/ScanGrid.h"
#include "platform/PointChunks.h"

namespace orbitscope {

// Which grid cell each point of a region scan lies on, for points copied out of a plot: they
// come in grid order, one or two to a cell, so walking the grid beside them finds each one's
// cell. Raises Exception for a point off the grid.
std::vector<std::uint64_t> CellOfEachPoint(const ScanGrid& grid, const PointChunks& points);

// The grid of the region scan that Start made over `sweep`, walked again.
ScanGrid GridOf(const SweepValues& sweep);

// The running sums (a1, a2) of grid cell `cell` of a region scan over `sweep`. Raises
// Exception for a cell off the grid.
struct CellParameters {
    Extended a1 = 0;
    Extended a2 = 0;
};
CellParameters ParametersOfCell(const SweepValues& sweep, std::uint64_t cell);

}  // namespace orbitscope
