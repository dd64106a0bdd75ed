// The regime map: each cell of a region scan's grid coded by its orbit's regime
// (engine/Regime.h), quasi-periodic cells with their rotation numbers.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/Regime.h"
#include "modes/RunOptions.h"
#include "modes/ScanGrid.h"
#include "modes/TruePeriodMap.h"

namespace orbitscope {

struct RegimeMap {
    using Codes = TruePeriodMap::Codes;
    std::uint64_t columns = 0;
    std::uint64_t rows = 0;
    Codes codes;  // a Regime's index, kNotComputedCode past the cells computed; grid order
    std::vector<float> rotations;  // a quasi-periodic cell's rotation number, -1 elsewhere

    bool operator==(const RegimeMap&) const = default;
};

// As ScanTruePeriods, with the regime of each cell's orbit.
RegimeMap ScanRegimes(const MapParameters& map, MapPoint start, const ScanGrid& grid,
                      const RegimeOptions& options, const RunOptions& run,
                      std::optional<std::uint64_t> cells = std::nullopt);

}  // namespace orbitscope
