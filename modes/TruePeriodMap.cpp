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

TruePeriodMap ScanTruePeriods(const MapParameters& map, MapPoint start, const ScanGrid& grid,
                              const PeriodSearch& search, const RunOptions& run,
                              std::optional<std::uint64_t> cells) {
    RequireLongestPeriod(search.longest);
    TruePeriodMap result;
    result.columns = grid.columns.values.size();
    result.rows = grid.rows.values.size();
    const std::uint64_t count = std::min(grid.PointCount(), cells.value_or(grid.PointCount()));
    result.codes.resize(grid.PointCount());
    std::fill(result.codes.begin() + static_cast<std::ptrdiff_t>(count), result.codes.end(),
              kNotComputedCode);
    std::atomic<std::uint64_t> late = 0;
    const std::uint64_t firstLook = 2 * std::uint64_t{search.longest};
    SpreadCells(count, run, [&](std::uint64_t point) {
        MapParameters at = map;
        at.A1 = grid.A1Of(point);
        at.A2 = grid.A2Of(point);
        const PeriodFound found = SearchTrueCycle(at, start, search);
        result.codes[point] = PeriodCodeOf(found);
        if (found.cycle && found.steps > firstLook) late.fetch_add(1, std::memory_order_relaxed);
    });
    result.late = late.load();
    return result;
}

}  // namespace orbitscope
