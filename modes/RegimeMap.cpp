#include "modes/RegimeMap.h"

#include <algorithm>

#include "modes/SpreadCells.h"

namespace orbitscope {

RegimeMap ScanRegimes(const MapParameters& map, MapPoint start, const ScanGrid& grid,
                      const RegimeOptions& options, const RunOptions& run,
                      std::optional<std::uint64_t> cells) {
    RequireLongestPeriod(options.longest);
    RegimeMap result;
    result.columns = grid.columns.values.size();
    result.rows = grid.rows.values.size();
    const std::uint64_t count = std::min(grid.PointCount(), cells.value_or(grid.PointCount()));
    result.codes.resize(grid.PointCount());
    std::fill(result.codes.begin() + static_cast<std::ptrdiff_t>(count), result.codes.end(),
              kNotComputedCode);
    result.rotations.assign(grid.PointCount(), -1);
    SpreadCells(count, run, [&](std::uint64_t point) {
        MapParameters at = map;
        at.A1 = grid.A1Of(point);
        at.A2 = grid.A2Of(point);
        const OrbitRegime regime = FindRegime(at, start, options);
        result.codes[point] = static_cast<std::uint8_t>(regime.regime);
        if (regime.rotation) result.rotations[point] = static_cast<float>(*regime.rotation);
    });
    return result;
}

}  // namespace orbitscope
