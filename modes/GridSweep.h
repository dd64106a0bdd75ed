// One sweep over a scan's grid for every plane map: each cell computed at its own (a1, a2) by
// the map's function of a cell, the cells spread over the run's threads, each writing only its
// own value, so that the raster is the same for any thread count.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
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

// compute(at, first, values) for each run of up to `block` consecutive points of the first
// `cells` points of `grid` (all when none), `at` being `map` with each point's A1 and A2 from
// point `first` on, filling the points' `values`; the points past them, those a stopped scan
// did not reach, hold `notComputed`. For a map whose cells are computed together, the same
// for any block. An error raised by a run is rethrown, that of the lowest run when several
// raise; a stop request ends the sweep with RunStopped (modes/SpreadCells.h).
template <class T, class ComputeRun>
GridRaster<T> SweepGridInRuns(const MapParameters& map, const ScanGrid& grid, const RunOptions& run,
                              std::uint64_t block, const ComputeRun& compute,
                              std::optional<std::uint64_t> cells, const T& notComputed) {
    GridRaster<T> raster;
    raster.columns = grid.columns.values.size();
    raster.rows = grid.rows.values.size();
    const std::uint64_t count = SweptCount(grid, cells);
    raster.values.resize(grid.PointCount());
    std::fill(raster.values.begin() + static_cast<std::ptrdiff_t>(count), raster.values.end(),
              notComputed);
    SpreadCells((count + block - 1) / block, run, [&](std::uint64_t piece) {
        const std::uint64_t first = piece * block, end = std::min(count, first + block);
        // A run of one point, as most maps compute, takes nothing from the heap.
        MapParameters one = map;
        std::vector<MapParameters> several;
        if (end - first > 1) several.assign(end - first, map);
        const std::span<MapParameters> at = several.empty() ? std::span(&one, 1) : several;
        for (std::uint64_t point = first; point < end; ++point) {
            at[point - first].A1 = grid.A1Of(point);
            at[point - first].A2 = grid.A2Of(point);
        }
        compute(std::span<const MapParameters>(at), first,
                std::span<T>(raster.values.data() + first, end - first));
    });
    return raster;
}

// compute(at, point) for each of the first `cells` points of `grid` (all when none), as
// SweepGridInRuns computes runs of them: an error raised by a cell is that of the lowest cell
// when several raise.
template <class Compute,
          class T = std::invoke_result_t<const Compute&, const MapParameters&, std::uint64_t>>
GridRaster<T> SweepGrid(const MapParameters& map, const ScanGrid& grid, const RunOptions& run,
                        const Compute& compute, std::optional<std::uint64_t> cells = std::nullopt,
                        const std::type_identity_t<T>& notComputed = T{}) {
    return SweepGridInRuns<T>(
        map, grid, run, 1,
        [&](std::span<const MapParameters> at, std::uint64_t point, std::span<T> values) {
            values[0] = compute(at[0], point);
        },
        cells, notComputed);
}

}  // namespace orbitscope
