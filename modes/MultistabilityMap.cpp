/*
 * Finds the coexisting attractors at each grid point, spreading the points over threads; each call
 * writes one preallocated element of the result.
 */
#include "modes/MultistabilityMap.h"

#include <algorithm>
#include <string>

#include "modes/SpreadCells.h"
#include "platform/Errors.h"

namespace orbitscope {

void RequireLatticeSide(unsigned side) {
    if (side >= 1 && side <= kMaxLatticeSide) return;
    throw RunRefusedError(
        "Мультистабильность: сторона решётки начальных значений должна быть от 1 до " +
        std::to_string(kMaxLatticeSide) + ", а задана " + std::to_string(side));
}

MultistabilityMap ScanMultistability(const MapParameters& map, MapPoint centre,
                                     const ScanGrid& grid, const MultistabilityOptions& options,
                                     const RunOptions& run, std::optional<std::uint64_t> cells) {
    RequireLatticeSide(options.side);
    MultistabilityMap result;
    result.columns = grid.columns.values.size();
    // Without `cells` the whole grid is counted; a larger number is cut to the grid, so 250 asked
    // of 100 points gives 100. A smaller one may end inside a row: with 10 columns and 25 cells,
    // the third row holds only columns 0 to 4.
    const std::uint64_t count = std::min(grid.PointCount(), cells.value_or(grid.PointCount()));
    result.cells.resize(count);
    const StartLattice lattice{centre, options.side, options.radius};
    SpreadCells(count, run, [&](std::uint64_t point) {
        MapParameters at = map;
        at.A1 = grid.A1Of(point);
        at.A2 = grid.A2Of(point);
        result.cells[point] = FindCoexisting(at, lattice, options.attractors);
    });
    return result;
}

}  // namespace orbitscope
