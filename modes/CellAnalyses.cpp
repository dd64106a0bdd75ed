// The cells of a scan's points, found by walking the grid beside the points in order (an orbit
// that plots twice puts both points on its cell), then analysed on every thread.
#include "modes/CellAnalyses.h"

#include <atomic>
#include <exception>
#include <mutex>
#include <optional>

#include "modes/ScanGrid.h"
#include "platform/FloatingPoint.h"

namespace orbitscope {

namespace {

std::vector<double> Narrowed(const SweepAxis& axis) {
    std::vector<double> values;
    values.reserve(axis.values.size());
    for (const Extended value : axis.values) values.push_back(NarrowToDouble(value));
    return values;
}

// Grid indices of the cells, and the cell of each point.
struct CellsOfPoints {
    std::vector<std::uint64_t> gridIndex;
    std::vector<std::uint32_t> cellOfPoint;
};

CellsOfPoints FindCells(const ScanGrid& grid, const PointChunks& points) {
    const std::vector<double> a1 = Narrowed(grid.columns), a2 = Narrowed(grid.rows);
    const std::uint64_t columns = a1.size(), total = grid.PointCount();
    CellsOfPoints found;
    found.cellOfPoint.reserve(points.Count());
    std::uint64_t cell = 0;
    for (const PointChunk& chunk : points.Chunks()) {
        for (const PlotPoint& point : chunk.points) {
            while (cell < total &&
                   (a1[cell % columns] != point.x || a2[cell / columns] != point.y)) {
                ++cell;
            }
            if (cell == total) throw Exception("Точка вне сетки расчёта: анализ невозможен");
            if (found.gridIndex.empty() || found.gridIndex.back() != cell) {
                found.gridIndex.push_back(cell);
            }
            found.cellOfPoint.push_back(static_cast<std::uint32_t>(found.gridIndex.size() - 1));
        }
    }
    return found;
}

}  // namespace

ScanAnalyses AnalyseScanCells(const AnalysisChoice& choice, const ComputationState& state,
                              const FormInputs& inputs, const PointChunks& points,
                              const RunOptions& options) {
    ScanAnalyses analyses;
    if (points.Count() == 0) return analyses;
    const SweepValues& sweep = state.sweep;
    const ScanGrid grid{WalkAxis(sweep.A2From, sweep.A2To, sweep.Step),
                        WalkAxis(sweep.A1From, sweep.A1To, sweep.Step)};
    CellsOfPoints cells = FindCells(grid, points);
    analyses.cellOfPoint = std::move(cells.cellOfPoint);
    analyses.cells.resize(cells.gridIndex.size());

    std::atomic<std::size_t> next{0};
    std::mutex mutex;
    std::exception_ptr error;
    const auto work = [&] {
        SetNumericEnvironment();
        OrbitInputs orbit(inputs);
        try {
            for (std::size_t k = next++; k < analyses.cells.size(); k = next++) {
                if (options.StopRequested()) return;
                const std::uint64_t index = cells.gridIndex[k];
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
