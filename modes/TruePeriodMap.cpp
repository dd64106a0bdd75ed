#include "modes/TruePeriodMap.h"

#include <atomic>
#include <utility>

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
    std::atomic<std::uint64_t> late = 0;
    const std::uint64_t firstLook = 2 * std::uint64_t{search.longest};
    GridRaster<std::uint8_t> codes = SweepGrid(
        map, grid, run,
        [&](const MapParameters& at, std::uint64_t) {
            const PeriodFound found = SearchTrueCycle(at, start, search);
            if (found.cycle && found.steps > firstLook)
                late.fetch_add(1, std::memory_order_relaxed);
            return PeriodCodeOf(found);
        },
        cells, kNotComputedCode);
    return {codes.columns, codes.rows, std::move(codes.values), late.load()};
}

}  // namespace orbitscope
