// The cells of a scan's points, analysed on every thread.
#include "modes/CellAnalyses.h"

#include <atomic>
#include <exception>
#include <mutex>
#include <optional>

#include "modes/GridCells.h"
#include "platform/FloatingPoint.h"

namespace orbitscope {

ScanAnalyses AnalyseScanCells(const AnalysisChoice& choice, const ComputationState& state,
                              const FormInputs& inputs, const PointChunks& points,
                              const RunOptions& options) {
    ScanAnalyses analyses;
    if (points.Count() == 0) return analyses;
    const ScanGrid grid = GridOf(state.sweep);
    // Each cell once, though an orbit that plots twice puts two points on it.
    std::vector<std::uint64_t> gridIndex;
    analyses.cellOfPoint.reserve(points.Count());
    for (const std::uint64_t cell : CellOfEachPoint(grid, points)) {
        if (gridIndex.empty() || gridIndex.back() != cell) gridIndex.push_back(cell);
        analyses.cellOfPoint.push_back(static_cast<std::uint32_t>(gridIndex.size() - 1));
    }
    analyses.cells.resize(gridIndex.size());

    std::atomic<std::size_t> next{0};
    std::mutex mutex;
    std::exception_ptr error;
    const auto work = [&] {
        SetNumericEnvironment();
        OrbitInputs orbit(inputs);
        try {
            for (std::size_t k = next++; k < analyses.cells.size(); k = next++) {
                if (options.StopRequested()) return;
                const std::uint64_t index = gridIndex[k];
                const MapParameters map = ParametersOf(orbit, grid.A1Of(index), grid.A2Of(index));
                analyses.cells[k] = AnalyseOrbit(choice, map, StartOf(orbit));
            }
        } catch (...) {
            std::lock_guard lock(mutex);
            if (!error) error = std::current_exception();
            next = analyses.cells.size();
        }
    };
    std::optional<WorkerPool> own;
    WorkerPool* pool = options.pool;
    if (pool == nullptr && options.threads > 1) pool = &own.emplace(options.threads);
    if (pool != nullptr && analyses.cells.size() > 1) {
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
