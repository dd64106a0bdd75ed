// The cells of a scan's raster, analysed on every thread.
#include "modes/CellAnalyses.h"

#include "modes/GridCells.h"
#include "modes/SpreadCells.h"

namespace orbitscope {

ScanAnalyses AnalyseScanCells(const AnalysisChoice& choice, const ComputationState& state,
                              const FormInputs& inputs, std::span<const RasterPiece> raster,
                              const RunOptions& options) {
    ScanAnalyses analyses;
    if (raster.empty()) return analyses;
    const ScanGrid grid = GridOf(state.sweep);
    // The cells with a point; the one where an orbit failed before plotting has none.
    std::vector<std::uint64_t> gridIndex;
    for (const RasterPiece& piece : raster) {
        for (std::uint64_t cell = piece.firstCell; cell < piece.EndCell(); ++cell) {
            if (piece.codes[cell - piece.firstCell] != PlotPoint::kNoVerdict) {
                gridIndex.push_back(cell);
            }
        }
    }
    analyses.cells.resize(raster.back().EndCell());
    // The boxes are converted here, once; each cell changes only a1 and a2.
    OrbitInputs orbit(inputs);
    const MapParameters common = ParametersOf(orbit, 0, 0);
    const MapPoint start = StartOf(orbit);
    SpreadCells(gridIndex.size(), options, [&](std::uint64_t k) {
        const std::uint64_t index = gridIndex[k];
        MapParameters map = common;
        map.A1 = grid.A1Of(index);
        map.A2 = grid.A2Of(index);
        analyses.cells[index] = AnalyseOrbit(choice, map, start);
    });
    return analyses;
}

}  // namespace orbitscope
