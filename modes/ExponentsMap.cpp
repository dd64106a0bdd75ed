/*
 * Gives the grid sweep a function that computes one cell's exponents from that cell's a1 and a2,
 * leaving threads, cell order and stops to the sweep.
 */
#include "modes/ExponentsMap.h"

namespace orbitscope {

GridRaster<LyapunovExponents> ScanExponents(const MapParameters& map, MapPoint start,
                                            const ScanGrid& grid, const LyapunovOptions& lyapunov,
                                            const RunOptions& run,
                                            std::optional<std::uint64_t> cells) {
    // Points past the first `cells` get the diverging value given last, so the raster alone cannot
    // tell them from orbits that diverged.
    return SweepGrid(
        map, grid, run,
        [&](const MapParameters& at, std::uint64_t) {
            return ComputeLyapunov(at, start, lyapunov);
        },
        cells, LyapunovExponents{.diverges = true, .largest = {}, .smallest = {}});
}

}  // namespace orbitscope
