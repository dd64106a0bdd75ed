// The true-period map: each cell of a region scan's grid coded by the least period of the cycle
// its orbit settles on, found as the orbit window finds one point's (engine/TrueCycle.h).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "engine/TrueCycle.h"
#include "modes/GridSweep.h"
#include "modes/RunOptions.h"
#include "modes/ScanGrid.h"

namespace orbitscope {

// A cell's code: its period 1 to kMostTruePeriod, or one of these.
inline constexpr std::uint8_t kNoPeriodCode = 0;       // bounded, no period found
inline constexpr std::uint8_t kDivergesCode = 254;     // left the bound or the number range
inline constexpr std::uint8_t kNotComputedCode = 255;  // a stopped or failed scan's rest
static_assert(kMostTruePeriod < kDivergesCode);

std::uint8_t PeriodCodeOf(const PeriodFound& found);

struct TruePeriodMap {
    using Codes = GridRaster<std::uint8_t>::Values;
    std::uint64_t columns = 0;
    std::uint64_t rows = 0;
    Codes codes;             // in the grid's order, row by row upward
    std::uint64_t late = 0;  // cells whose cycle closed only after the first look

    bool operator==(const TruePeriodMap&) const = default;
};

// `map` gives the equation and its coefficient, `start` the start values; A1 and A2 are those
// of each grid point. Only the first `cells` points in grid order are computed when given (those
// a stopped scan drew); the rest are kNotComputedCode. Spread over the run's threads, the same
// for any count; a stop ends it with RunStopped. Refuses a longest period as
// RequireLongestPeriod does, before the map's memory is taken. `also`, when given, is called on
// the worker with each run of cells searched together: their maps, the first's index and what
// the search found, for what another map adds to the cells (the proofs of their cycles).
using PeriodsAlso = std::function<void(std::span<const MapParameters> at, std::uint64_t first,
                                       std::span<const PeriodFound> found)>;
TruePeriodMap ScanTruePeriods(const MapParameters& map, MapPoint start, const ScanGrid& grid,
                              const PeriodSearch& search, const RunOptions& run,
                              std::optional<std::uint64_t> cells = std::nullopt,
                              const PeriodsAlso& also = {});

}  // namespace orbitscope
