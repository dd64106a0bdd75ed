// The cells of a scan's raster, analysed on every thread.
#include "modes/CellAnalyses.h"

#include <atomic>
#include <exception>
#include <mutex>
#include <optional>

#include "modes/GridCells.h"
#include "platform/FloatingPoint.h"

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

    std::atomic<std::size_t> next{0};
    std::mutex mutex;
    std::exception_ptr error;
    const auto work = [&] {
        SetNumericEnvironment();
        OrbitInputs orbit(inputs);
        try {
            for (std::size_t k = next++; k < gridIndex.size(); k = next++) {
                if (options.StopRequested()) return;
                const std::uint64_t index = gridIndex[k];
                const MapParameters map = ParametersOf(orbit, grid.A1Of(index), grid.A2Of(index));
                analyses.cells[index] = AnalyseOrbit(choice, map, StartOf(orbit));
            }
        } catch (...) {
            std::lock_guard lock(mutex);
            if (!error) error = std::current_exception();
            next = gridIndex.size();
        }
    };
    std::optional<WorkerPool> own;
    WorkerPool* pool = options.pool;
    if (pool == nullptr && options.threads > 1) pool = &own.emplace(options.threads);
    if (pool != nullptr && gridIndex.size() > 1) {
        pool->Start(work);
        pool->Wait();
    } else {
        work();
    }
    if (error) std::rethrow_exception(error);
    options.ThrowIfStopped();
    return analyses;
}

}  // namespace orbitscope
