/*
 * Sweeps a parameter grid and runs FindCoexisting at each point over one shared lattice of start
 * values, then keeps the results of the counted cells. The lattice side is checked before the
 * sweep begins.
 */
#include "modes/MultistabilityMap.h"

#include <iterator>
#include <string>

#include "modes/GridSweep.h"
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
    const StartLattice lattice{centre, options.side, options.radius};
    GridRaster<Coexisting> swept = SweepGrid(
        map, grid, run,
        [&](const MapParameters& at, std::uint64_t) {
            return FindCoexisting(at, lattice, options.attractors);
        },
        cells);
    // Only the cells counted are kept.
    const auto counted =
        swept.values.begin() + static_cast<std::ptrdiff_t>(SweptCount(grid, cells));
    MultistabilityMap result;
    // The full grid width is kept even when `cells` cuts the sweep short, because At computes its
    // index from it. With 10 columns and 25 cells, the third row holds only columns 0 to 4.
    result.columns = swept.columns;
    result.cells.assign(std::make_move_iterator(swept.values.begin()),
                        std::make_move_iterator(counted));
    return result;
}

}  // namespace orbitscope
