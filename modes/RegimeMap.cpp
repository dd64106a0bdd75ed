/*
 * Classifies the orbit at each grid point and returns the regime codes and rotation numbers as two
 * parallel arrays in grid order, both taken from a single sweep.
 */
#include "modes/RegimeMap.h"

#include "modes/GridSweep.h"

namespace orbitscope {

RegimeMap ScanRegimes(const MapParameters& map, MapPoint start, const ScanGrid& grid,
                      const RegimeOptions& options, const RunOptions& run,
                      std::optional<std::uint64_t> cells) {
    RequireLongestPeriod(options.longest);
    struct Cell {
        std::uint8_t code;
        float rotation;  // -1 for none
    };
    const GridRaster<Cell> swept = SweepGrid(
        map, grid, run,
        [&](const MapParameters& at, std::uint64_t) {
            const OrbitRegime regime = FindRegime(at, start, options);
            // The optional rotation is flattened to a float, with -1 standing for none because 0
            // can be a real rotation; readers must test the sign before using it.
            return Cell{static_cast<std::uint8_t>(regime.regime),
                        regime.rotation ? static_cast<float>(*regime.rotation) : -1.0f};
        },
        cells, Cell{kNotComputedCode, -1.0f});
    RegimeMap result{swept.columns, swept.rows, {}, {}};
    result.codes.reserve(swept.values.size());
    result.rotations.reserve(swept.values.size());
    for (const Cell& cell : swept.values) {
        result.codes.push_back(cell.code);
        result.rotations.push_back(cell.rotation);
    }
    return result;
}

}  // namespace orbitscope
