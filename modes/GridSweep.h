// One sweep over a scan's grid for every plane map: each cell computed at its own (a1, a2) by
// the map's function of a cell, the cells spread over the run's threads, each writing only its
// own value, so that the raster is the same for any thread count.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <type_traits>
#include <vector>

#include "engine/MapOrbit.h"
#include "modes/RunOptions.h"
#include "modes/ScanGrid.h"
#include "modes/SpreadCells.h"
#include "platform/DefaultInitAllocator.h"

namespace orbitscope {

// A map's values over a grid, in the grid's order: row by row upward, a1 fastest.
template <class T>
struct GridRaster {
    using Values = std::vector<T, DefaultInitAllocator<T>>;
    std::uint64_t columns = 0;
    std::uint64_t rows = 0;
    Values values;

    bool operator==(const GridRaster&) const = default;
};

// How many of `grid`'s points a sweep of its first `cells` computes (all when none).
inline std::uint64_t SweptCount(const ScanGrid& grid, std::optional<std::uint64_t> cells) {
    return std::min(grid.PointCount(), cells.value_or(grid.PointCount()));
}

// compute(at, point) for each of the first `cells` points of `grid` (all when none), `at` being
// `map` with the point's A1 and A2; the points past them, those a stopped scan did not reach,
// hold `notComputed`. An error raised by a cell is rethrown, that of the lowest cell when
// several raise; a stop request ends the sweep with RunStopped (modes/SpreadCells.h).
template <class Compute,
          class T = std::invoke_result_t<const Compute&, const MapParameters&, std::uint64_t>>
GridRaster<T> SweepGrid(const MapParameters& map, const ScanGrid& grid, const RunOptions& run,
                        const Compute& compute, std::optional<std::uint64_t> cells = std::nullopt,
                        const std::type_identity_t<T>& notComputed = T{}) {
    GridRaster<T> raster;
    raster.columns = grid.columns.values.size();
    raster.rows = grid.rows.values.size();
    const std::uint64_t count = SweptCount(grid, cells);
    raster.values.resize(grid.PointCount());
    std::fill(raster.values.begin() + static_cast<std::ptrdiff_t>(count), raster.values.end(),
              notComputed);
    SpreadCells(count, run, [&](std::uint64_t point) {
        MapParameters at = map;
        at.A1 = grid.A1Of(point);
        at.A2 = grid.A2Of(point);
        raster.values[point] = compute(std::as_const(at), point);
    });
    return raster;
}

}  // namespace orbitscope
