#include "modes/MultistabilityMap.h"

#include "modes/SpreadCells.h"

namespace orbitscope {

MultistabilityMap ScanMultistability(const MapParameters& map, MapPoint centre,
                                     const ScanGrid& grid, const MultistabilityOptions& options,
                                     const RunOptions& run) {
    MultistabilityMap result;
    result.columns = grid.columns.values.size();
    result.cells.resize(grid.PointCount());
    const StartLattice lattice{centre, options.side, options.radius};
    SpreadCells(grid.PointCount(), run, [&](std::uint64_t point) {
        MapParameters at = map;
        at.A1 = grid.A1Of(point);
        at.A2 = grid.A2Of(point);
        result.cells[point] = FindCoexisting(at, lattice, options.attractors);
    });
    return result;
}

}  // namespace orbitscope
