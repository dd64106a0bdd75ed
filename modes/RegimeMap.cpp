/*
 * Codes a grid's cells by the regime of each one's orbit: one callback returns the code and, as a
 * side effect, stores the rotation number.
 */
#include "modes/RegimeMap.h"

namespace orbitscope {

RegimeMap ScanRegimes(const MapParameters& map, MapPoint start, const ScanGrid& grid,
                      const RegimeOptions& options, const RunOptions& run,
                      std::optional<std::uint64_t> cells) {
    RequireLongestPeriod(options.longest);
    RegimeMap result;
    result.columns = grid.columns.values.size();
    result.rows = grid.rows.values.size();
    // Sized for the whole grid before the callback indexes it by point; a cell without a rotation
    // number, or past the cells computed, keeps -1.
    result.rotations.assign(grid.PointCount(), -1);
    result.codes =
        CodeGridCells(map, grid, cells, run, [&](const MapParameters& at, std::uint64_t point) {
            const OrbitRegime regime = FindRegime(at, start, options);
            if (regime.rotation) result.rotations[point] = static_cast<float>(*regime.rotation);
            return static_cast<std::uint8_t>(regime.regime);
        });
    return result;
}

}  // namespace orbitscope
