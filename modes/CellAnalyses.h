// The chosen analyses of a region scan's cells, for the points the scan made: each cell is
// analysed at its exact (a1, a2), the running sums the scan visited.
#pragma once

#include <span>
#include <vector>

#include "engine/OrbitAnalysis.h"
#include "modes/ComputationState.h"
#include "modes/RunOptions.h"
#include "platform/Form.h"

namespace orbitscope {

struct ScanAnalyses {
    std::vector<OrbitAnalysis> cells;  // by grid cell, as far as the raster reaches
};

// After a region scan over `state`'s sweep: the raster is its prefix (every cell, or those
// done before an error or a stop), and the cells with a point are analysed. Spread over the
// options' threads; the same for any count. A stop request ends it with RunStopped.
ScanAnalyses AnalyseScanCells(const AnalysisChoice& choice, const ComputationState& state,
                              const FormInputs& inputs, std::span<const RasterPiece> raster,
                              const RunOptions& options);

}  // namespace orbitscope
