// The chosen analyses of a region scan's cells, for the points the scan made: each cell is
// analysed at its exact (a1, a2), the running sums the scan visited.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/OrbitAnalysis.h"
#include "modes/ComputationState.h"
#include "modes/RunOptions.h"
#include "platform/Form.h"
#include "platform/PointChunks.h"

namespace orbitscope {

struct ScanAnalyses {
    std::vector<OrbitAnalysis> cells;        // the cells the points lie on, in grid order
    std::vector<std::uint32_t> cellOfPoint;  // for each point, its cell in `cells`
};

// After a region scan over `state`'s sweep: the points are its prefix (all of them, or those
// made before an error or a stop). Spread over the options' threads; the same for any count.
// A stop request ends it with RunStopped.
ScanAnalyses AnalyseScanCells(const AnalysisChoice& choice, const ComputationState& state,
                              const FormInputs& inputs, const PointChunks& points,
                              const RunOptions& options);

}  // namespace orbitscope
