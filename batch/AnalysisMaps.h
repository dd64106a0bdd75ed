// The maps of one analysis a region scan may add, a code a cell: the true period
// (--period-image) or the regime (--regime-image), made by a run and by its replay alike.
#pragma once

#include <cstdint>
#include <ostream>
#include <span>
#include <string>

#include "engine/Regime.h"
#include "modes/ComputationState.h"
#include "modes/RunOptions.h"
#include "modes/TruePeriodMap.h"
#include "output/PeriodMapPng.h"
#include "platform/Form.h"
#include "platform/Plot.h"

namespace orbitscope {

struct CodeMap {
    std::uint64_t columns = 0;
    std::uint64_t rows = 0;
    TruePeriodMap::Codes codes;  // grid order; kNotComputedCode past the cells the scan reached
};

// The map of `kind` (true periods or regimes) over the grid of the scan `state` made, for the
// cells `raster` reaches. `options` gives the search (and the regime's stretches). Raises what
// the analysis raises, RunStopped on a stop.
CodeMap AnalysisMapOf(MapKind kind, const FormInputs& inputs, const RegimeOptions& options,
                      const ComputationState& state, std::span<const RasterPiece> raster,
                      const RunOptions& run);

// The map as a PNG with the inputs' texts, the options that made it and its SHA-256.
void WriteAnalysisMap(std::ostream& out, MapKind kind, const FormInputs& inputs,
                      const RegimeOptions& options, const CodeMap& map, WorkerPool* pool);

// A cell's code as a replay names it: «период 3», «квазипериодический», «не посчитана».
std::string CodeName(MapKind kind, std::uint8_t code);

}  // namespace orbitscope
