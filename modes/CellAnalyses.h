// The chosen analyses of a region scan's cells, for the points the scan made: each cell is
// analysed at its exact (a1, a2), the running sums the scan visited. Done a range of cells at a
// time, so that a writer holds one range's analyses, not the grid's.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/OrbitAnalysis.h"
#include "modes/ComputationState.h"
#include "modes/RunOptions.h"
#include "platform/Form.h"

namespace orbitscope {

struct ScanAnalyses {
    std::uint64_t firstCell = 0;
    std::uint64_t endCell = 0;         // every cell with a point before it is analysed
    bool stopped = false;              // a stop ended the analyses before the range's end
    std::vector<OrbitAnalysis> cells;  // from firstCell on; those without a point left as made
};

// After a region scan over `state`'s sweep: the raster is its prefix (every cell, or those
// done before an error or a stop), and its cells from `first` to `end` that have a point are
// analysed. Spread over the options' threads; the same for any count. A stop request ends it
// with the cells analysed up to the first one that is not.
ScanAnalyses AnalyseScanCells(const AnalysisChoice& choice, const ComputationState& state,
                              const FormInputs& inputs, std::span<const RasterPiece> raster,
                              std::uint64_t first, std::uint64_t end, const RunOptions& options);

}  // namespace orbitscope
