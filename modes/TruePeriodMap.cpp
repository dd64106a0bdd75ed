/*
 * Codes each grid cell by the period of its orbit. The sweep cuts the grid into runs; a worker
 * searches one run's cells together, turns each result into a byte and passes the full results to
 * the optional callback. The workers share one counter, of cycles that closed late.
 */
#include "modes/TruePeriodMap.h"

#include <algorithm>
#include <atomic>
#include <utility>
#include <vector>

#include "engine/PeriodsInFlight.h"

namespace orbitscope {

namespace {

// The cells a worker takes at once, searched together (engine/PeriodsInFlight.h).
constexpr std::uint64_t kPeriodRunShortest = 64;
constexpr std::uint64_t kPeriodRunLongest = 4096;

}  // namespace

std::uint8_t PeriodCodeOf(const PeriodFound& found) {
    // Divergence is tested first, so it wins over a cycle. The cast below keeps any period up to
    // kMostTruePeriod, which the header asserts is under kDivergesCode.
    if (found.diverges) return kDivergesCode;
    if (!found.cycle) return kNoPeriodCode;
    return static_cast<std::uint8_t>(found.cycle->period);
}

TruePeriodMap ScanTruePeriods(const MapParameters& map, MapPoint start, const ScanGrid& grid,
                              const PeriodSearch& search, const RunOptions& run,
                              std::optional<std::uint64_t> cells, const PeriodsAlso& also) {
    RequireLongestPeriod(search.longest);
    std::atomic<std::uint64_t> late = 0;
    const std::uint64_t firstLook = 2 * std::uint64_t{search.longest};
    // Runs long enough for the orbits in flight to stay busy to their last, and enough of them
    // for every thread.
    const std::uint64_t pieces = 8 * static_cast<std::uint64_t>(std::max(1, run.Threads()));
    // With 8 threads there are 64 pieces: 10000 cells give runs of 156, while 1000 cells are
    // raised from 15 to 64.
    const std::uint64_t block = std::clamp<std::uint64_t>(SweptCount(grid, cells) / pieces,
                                                          kPeriodRunShortest, kPeriodRunLongest);
    GridRaster<std::uint8_t> codes = SweepGridInRuns<std::uint8_t>(
        map, grid, run, block,
        [&](std::span<const MapParameters> at, std::uint64_t first,
            std::span<std::uint8_t> values) {
            std::vector<PeriodFound> found(at.size());
            SearchTrueCycles(at, start, search, found);
            // Summed locally and added once per run, which spares the shared atomic; relaxed order
            // is enough for a plain total.
            std::uint64_t closedLate = 0;
            for (std::size_t k = 0; k < found.size(); ++k) {
                closedLate += found[k].cycle && found[k].steps > firstLook;
                values[k] = PeriodCodeOf(found[k]);
            }
            late.fetch_add(closedLate, std::memory_order_relaxed);
            // `found` dies with this call, so the callback must copy what it keeps.
            if (also) also(at, first, found);
        },
        cells, kNotComputedCode);
    return {codes.columns, codes.rows, std::move(codes.values), late.load()};
}

}  // namespace orbitscope
