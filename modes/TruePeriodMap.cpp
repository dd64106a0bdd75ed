/*
 * Codes grid points by the true period of their orbits. ScanTruePeriods hands CodeGridCells a
 * callback that searches one point's cycle, and PeriodCodeOf folds the result into a byte. The
 * workers share the code array, each writing only the index it was given, and an atomic tally of
 * late cells that is read once they have finished.
 */
#include "modes/TruePeriodMap.h"

#include <algorithm>
#include <atomic>

#include "modes/SpreadCells.h"

namespace orbitscope {

std::uint8_t PeriodCodeOf(const PeriodFound& found) {
    if (found.diverges) return kDivergesCode;
    if (!found.cycle) return kNoPeriodCode;
    return static_cast<std::uint8_t>(found.cycle->period);
}

TruePeriodMap::Codes CodeGridCells(
    const MapParameters& map, const ScanGrid& grid, std::optional<std::uint64_t> cells,
    const RunOptions& run,
    const std::function<std::uint8_t(const MapParameters& at, std::uint64_t point)>& code) {
    // A limit beyond the grid is cut to it: 250 asked of 100 points computes 100, and a limit of 0
    // computes none.
    const std::uint64_t count = std::min(grid.PointCount(), cells.value_or(grid.PointCount()));
    TruePeriodMap::Codes codes(grid.PointCount());
    // No worker visits this tail, so it is filled here.
    std::fill(codes.begin() + static_cast<std::ptrdiff_t>(count), codes.end(), kNotComputedCode);
    SpreadCells(count, run, [&](std::uint64_t point) {
        // Each call changes its own copy, since the threads share `map`.
        MapParameters at = map;
        at.A1 = grid.A1Of(point);
        at.A2 = grid.A2Of(point);
        codes[point] = code(at, point);
    });
    return codes;
}

TruePeriodMap ScanTruePeriods(const MapParameters& map, MapPoint start, const ScanGrid& grid,
                              const PeriodSearch& search, const RunOptions& run,
                              std::optional<std::uint64_t> cells) {
    RequireLongestPeriod(search.longest);
    TruePeriodMap result;
    result.columns = grid.columns.values.size();
    result.rows = grid.rows.values.size();
    std::atomic<std::uint64_t> late = 0;
    // Widened before doubling so the product cannot wrap. With a longest period of 64, a cycle
    // found at step 128 is not late and one at 129 is.
    const std::uint64_t firstLook = 2 * std::uint64_t{search.longest};
    result.codes =
        CodeGridCells(map, grid, cells, run, [&](const MapParameters& at, std::uint64_t) {
            const PeriodFound found = SearchTrueCycle(at, start, search);
            if (found.cycle && found.steps > firstLook)
                late.fetch_add(1, std::memory_order_relaxed);
            return PeriodCodeOf(found);
        });
    result.late = late.load();
    return result;
}

}  // namespace orbitscope
