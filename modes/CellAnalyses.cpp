// The cells of a scan's raster, analysed on every thread.
#include "modes/CellAnalyses.h"

#include <algorithm>

#include "modes/GridCells.h"
#include "modes/SpreadCells.h"

namespace orbitscope {

ScanAnalyses AnalyseScanCells(const AnalysisChoice& choice, const ComputationState& state,
                              const FormInputs& inputs, std::span<const RasterPiece> raster,
                              std::uint64_t first, std::uint64_t end, const RunOptions& options) {
    ScanAnalyses analyses;
    analyses.firstCell = first;
    analyses.endCell = first;
    if (raster.empty()) return analyses;
    end = std::min(end, raster.back().EndCell());
    if (end <= first) return analyses;
    const ScanGrid grid = GridOf(state.sweep);
    // The cells with a point; the one where an orbit failed before plotting has none.
    std::vector<std::uint64_t> gridIndex;
    for (const RasterPiece& piece : raster) {
        const std::uint64_t from = std::max(first, piece.firstCell);
        const std::uint64_t to = std::min(end, piece.EndCell());
        for (std::uint64_t cell = from; cell < to; ++cell) {
            if (piece.codes[cell - piece.firstCell] != PlotPoint::kNoVerdict) {
                gridIndex.push_back(cell);
            }
        }
    }
    analyses.cells.resize(end - first);
    // The boxes are converted here, once; each cell changes only a1 and a2.
    OrbitInputs orbit(inputs);
    const MapParameters common = ParametersOf(orbit, 0, 0);
    const MapPoint start = StartOf(orbit);
    // Cells are claimed in order; those done when a stop comes are nearly a prefix of them.
    std::vector<std::uint8_t> done(gridIndex.size());
    const auto analyse = [&](std::uint64_t k) {
        const std::uint64_t index = gridIndex[k];
        MapParameters map = common;
        map.A1 = grid.A1Of(index);
        map.A2 = grid.A2Of(index);
        analyses.cells[index - first] = AnalyseOrbit(choice, map, start);
        done[k] = 1;
    };
    try {
        SpreadCells(gridIndex.size(), options, analyse);
        analyses.endCell = end;
    } catch (const RunStopped&) {
        const auto undone = std::find(done.begin(), done.end(), std::uint8_t{0});
        analyses.endCell =
            undone == done.end() ? end : gridIndex[static_cast<std::size_t>(undone - done.begin())];
        analyses.stopped = true;
    }
    return analyses;
}

}  // namespace orbitscope
