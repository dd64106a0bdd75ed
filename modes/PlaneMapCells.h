// The computations behind the plane maps: each fills, over a region scan's grid, the arrays of
// the maps it makes at once (the regime with the rotation number, λ1 with λ2).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

#include "engine/Regime.h"
#include "modes/MultistabilityMap.h"
#include "modes/RunOptions.h"
#include "modes/ScanGrid.h"
#include "modes/TruePeriodMap.h"

namespace orbitscope {

inline constexpr std::size_t kPlaneMapCount = 8;

// A code a cell, a real (NaN where there is none, -inf for λ = −∞) or a count, in grid order.
using Codes = TruePeriodMap::Codes;
using MapValues = std::variant<Codes, std::vector<double>, std::vector<std::uint32_t>>;

// A count past the cells the scan reached.
inline constexpr std::uint32_t kNotCounted = UINT32_MAX;

// What the maps of one run are computed from: the orbits' equation and start, the grid, the
// analyses' counts, the lattice of the attractor count and whether the cycles are proved.
struct MapRequest {
    MapParameters map;
    MapPoint start;
    ScanGrid grid;
    RegimeOptions options;
    MultistabilityOptions lattice;
    std::uint64_t reached = 0;  // the cells the scan made; those past them are not computed
    bool certify = false;       // the true periods made with the proofs of their cycles
};

// The maps a run made, by kind.
using MapArrays = std::array<std::optional<MapValues>, kPlaneMapCount>;

// Each fills the arrays of its maps; spread over the run's threads, the same for any count;
// raises what the analysis raises, RunStopped on a stop.
void ComputeTruePeriods(const MapRequest& request, const RunOptions& run, MapArrays& arrays);
void ComputeProvedCycles(const MapRequest& request, const RunOptions& run, MapArrays& arrays);
void ComputeRegimes(const MapRequest& request, const RunOptions& run, MapArrays& arrays);
void ComputeExponents(const MapRequest& request, const RunOptions& run, MapArrays& arrays);
void ComputeAttractors(const MapRequest& request, const RunOptions& run, MapArrays& arrays);

}  // namespace orbitscope
