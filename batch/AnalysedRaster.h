// The region scan's CSV lines with the columns of the analyses, the cells analysed a block at
// a time as the lines are written: memory holds one block's analyses, not the grid's.
#pragma once

#include <ostream>

#include "batch/BatchOptions.h"
#include "modes/ComputationState.h"
#include "modes/RunOptions.h"
#include "output/PointsCsv.h"
#include "platform/Collected.h"

namespace orbitscope {

// The columns the options add after the verdict, if they add any.
std::optional<ExtraColumns> AnalysisColumnsOf(const BatchOptions& options);

enum class Analysed { kWhole, kStopped, kFailed };

// Writes the raster's lines with `columns`' cells, each block's cells analysed before its
// lines are written. A stop leaves out the lines from the first cell not analysed on, and an
// error in a block's analyses those of the block and after it, so that every line written
// holds its cell's analyses; the error is reported, the progress bar, if shown, cleared first.
Analysed WriteAnalysedRaster(std::ostream& out, const BatchOptions& options,
                             const ComputationState& state, const CollectedRun& collected,
                             const ExtraColumns& columns, const RunOptions& run, bool showProgress);

}  // namespace orbitscope
