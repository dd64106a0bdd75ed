// Both Lyapunov exponents over the cells of a grid, each orbit from the same start values.
#pragma once

#include "engine/Lyapunov.h"
#include "modes/GridSweep.h"

namespace orbitscope {

// λ1 and λ2 at every point of `grid`, `map` giving the equation and its coefficient; only the
// first `cells` when given, the rest without exponents, as a diverging orbit. Spread
// over the run's threads, the same for any count; a stop request ends it with RunStopped.
GridRaster<LyapunovExponents> ScanExponents(const MapParameters& map, MapPoint start,
                                            const ScanGrid& grid, const LyapunovOptions& lyapunov,
                                            const RunOptions& run,
                                            std::optional<std::uint64_t> cells = std::nullopt);

}  // namespace orbitscope
