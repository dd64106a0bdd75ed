/*
 * Fills the plane maps' arrays by running one grid scan per call and storing its results in the
 * slots indexed by map kind. Each function passes the request's equation, start, grid and reached
 * count to a scan, then moves the codes across or converts the cells to doubles or counts.
 * Quantities that come from the same scan are stored together, so a caller that checks a slot
 * before computing, as MapOf does, does not repeat the sweep for the second one.
 */
#include "modes/PlaneMapCells.h"

#include <limits>

#include "modes/ExponentsMap.h"
#include "modes/PlaneMaps.h"
#include "modes/ProvedCycleMap.h"
#include "modes/RegimeMap.h"

namespace orbitscope {

namespace {

constexpr double kNone = std::numeric_limits<double>::quiet_NaN();

// Puts a fresh value in the kind's slot, dropping any earlier array, and returns a reference to
// it. The slot must be engaged before it is dereferenced; the caller's assignment then selects the
// variant's alternative by the type of the vector.
MapValues& At(MapArrays& arrays, MapKind kind) {
    return *(arrays[static_cast<std::size_t>(kind)] = MapValues{});
}

// Divergence is tested first, so a diverging orbit gives NaN even if its exponent is also flagged
// as minus infinity.
double ValueOf(const Exponent& exponent, bool diverges) {
    if (diverges) return kNone;
    if (exponent.minusInfinity) return -std::numeric_limits<double>::infinity();
    return static_cast<double>(exponent.value);
}

}  // namespace

// A certified request's periods are those of the proofs' sweep, made once for both maps.
void ComputeTruePeriods(const MapRequest& request, const RunOptions& run, MapArrays& arrays) {
    // The proofs' sweep fills the TruePeriods slot as well, so the plain period scan would only
    // repeat the search.
    if (request.certify) {
        ComputeProvedCycles(request, run, arrays);
        return;
    }
    const RegimeOptions& o = request.options;
    TruePeriodMap periods =
        ScanTruePeriods(request.map, request.start, request.grid,
                        {o.transient, o.longest, o.budget}, run, request.reached);
    At(arrays, MapKind::TruePeriods) = std::move(periods.codes);
}

void ComputeProvedCycles(const MapRequest& request, const RunOptions& run, MapArrays& arrays) {
    const RegimeOptions& o = request.options;
    ProvedCycleMap proved =
        ScanProvedCycles(request.map, request.start, request.grid,
                         {o.transient, o.longest, o.budget}, run, request.reached);
    At(arrays, MapKind::TruePeriods) = std::move(proved.periods.codes);
    At(arrays, MapKind::Proved) = std::move(proved.proofs);
}

void ComputeRegimes(const MapRequest& request, const RunOptions& run, MapArrays& arrays) {
    RegimeMap regimes = ScanRegimes(request.map, request.start, request.grid, request.options, run,
                                    request.reached);
    std::vector<double> rotations;
    rotations.reserve(regimes.rotations.size());
    for (const float rotation : regimes.rotations) {
        // The scan marks a missing rotation with -1, while 0 is a real value: -1 becomes NaN, 0
        // stays 0 and 0.25 stays 0.25.
        rotations.push_back(rotation < 0 ? kNone : static_cast<double>(rotation));
    }
    At(arrays, MapKind::Regimes) = std::move(regimes.codes);
    At(arrays, MapKind::Rotation) = std::move(rotations);
}

void ComputeExponents(const MapRequest& request, const RunOptions& run, MapArrays& arrays) {
    const GridRaster<LyapunovExponents> found =
        ScanExponents(request.map, request.start, request.grid,
                      {request.options.transient, request.options.length}, run, request.reached);
    std::vector<double> largest, smallest;
    largest.reserve(found.values.size());
    smallest.reserve(found.values.size());
    for (const LyapunovExponents& cell : found.values) {
        largest.push_back(ValueOf(cell.largest, cell.diverges));
        smallest.push_back(ValueOf(cell.smallest, cell.diverges));
    }
    At(arrays, MapKind::Lambda1) = std::move(largest);
    At(arrays, MapKind::Lambda2) = std::move(smallest);
}

void ComputeAttractors(const MapRequest& request, const RunOptions& run, MapArrays& arrays) {
    const MultistabilityMap map = ScanMultistability(request.map, request.start, request.grid,
                                                     request.lattice, run, request.reached);
    // Every grid point starts as not counted and the loop overwrites those the scan returned: with
    // 100 points and 60 cells, the last 40 keep kNotCounted, which stays distinct from a count of
    // 0.
    std::vector<std::uint32_t> counts(request.grid.PointCount(), kNotCounted);
    for (std::size_t i = 0; i < map.cells.size(); ++i) {
        counts[i] = static_cast<std::uint32_t>(map.cells[i].attractors.size());
    }
    At(arrays, MapKind::Attractors) = std::move(counts);
}

}  // namespace orbitscope
