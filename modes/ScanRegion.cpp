// The scan: guards first, then the orbits on one thread or spread over several.
#include "modes/ScanRegion.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/Classifier.h"
#include "modes/ParallelScan.h"
#include "modes/ScanCells.h"
#include "modes/ScanGrid.h"
#include "modes/ScanRaster.h"
#include "modes/WorkModes.h"
#include "platform/FloatingPoint.h"

namespace orbitscope {

namespace {

constexpr std::uint64_t kProgressEvery = 1024;

// Where the scan's points will lie: the grid's corners as they are plotted. Every grid value
// lies between two limits stored as doubles, so each narrows without overflow.
PlotBounds BoundsOf(const ScanGrid& grid) {
    return {NarrowToDouble(grid.columns.values.front()), NarrowToDouble(grid.columns.values.back()),
            NarrowToDouble(grid.rows.values.front()), NarrowToDouble(grid.rows.values.back())};
}

// The cells go to the form a piece at a time, and those done before an error or a stop with it.
void ScanOnOneThread(EngineState& engine, const ScanGrid& grid, const Form& form,
                     const RunOptions& options) {
    OrbitInputs orbit(form.inputs);
    const std::uint64_t total = grid.PointCount();
    // One array for the whole grid, as the spread scan has: pieces view it.
    const auto codes = std::make_shared_for_overwrite<std::int8_t[]>(total);
    RasterPiece piece{RasterAxesOf(grid), 0, codes, {}, {}};
    const auto handOver = [&](std::uint64_t end) {
        piece.codes = {codes.get() + piece.firstCell, end - piece.firstCell};
        if (!piece.codes.empty()) form.Series1.AddRaster(piece);
        piece.firstCell = end;
        piece.extras.clear();
    };
    CellRecorder recorder;
    std::uint64_t cell = 0;  // cells begun
    std::vector<OrbitCell> cells;
    try {
        // A piece at a time, so that several orbits can be in flight.
        while (cell < total) {
            options.ThrowIfStopped();
            FillScanCells(grid, cell, std::min(total, cell + kProgressEvery), cells);
            const std::uint64_t first = cell;
            ClassifyOrbits(engine, orbit, cells, form.Memo1, recorder, [&](std::size_t i) {
                cell = first + i;
                recorder.Begin(cell, &codes[cell], &piece.extras);
                ++cell;
            });
            if (cell % kProgressEvery == 0) {
                handOver(cell);
                options.Progress(cell, total);
            }
        }
    } catch (...) {
        handOver(cell);
        throw;
    }
    handOver(cell);
}

// Rows without a column classify nothing: only the sums move, as the loops would leave them,
// however many rows there are.
void CountOffRows(EngineState& engine, const SweepValues& sweep) {
    engine.A1 = sweep.A1From;
    engine.A2 = LeapSweep(sweep.A2From, sweep.A2To, sweep.Step).end;
}

}  // namespace

void ScanCells(EngineState& engine, const ScanGrid& grid, const Form& form,
               const RunOptions& options) {
    if (CanSpread(grid, form.inputs, options)) {
        ScanSpread(engine, grid, form, options);
    } else {
        ScanOnOneThread(engine, grid, form, options);
    }
}

// The sweeps run between the limits as the Start command stored them.
static_assert(kWorkModes[kSolutionRegion].a1.from == kA1FromBox &&
              kWorkModes[kSolutionRegion].a1.to == kA1ToBox &&
              kWorkModes[kSolutionRegion].a2.from == kA2FromBox &&
              kWorkModes[kSolutionRegion].a2.to == kA2ToBox);

void ScanRegion(ComputationState& state, const Form& form, const RunOptions& options) {
    EngineState& engine = state.engine;
    const SweepValues& sweep = state.sweep;
    engine.A2 = sweep.A2From;
    if (!(engine.A2 < sweep.A2To)) return;

    RequirePositiveStep(sweep.Step);
    const SweepCount columns = CountSweep(sweep.A1From, sweep.A1To, sweep.Step);
    if (columns.values.value == 0) {
        CountOffRows(engine, sweep);
        options.Progress(0, 0);
        return;
    }
    const SweepCount rows = CountSweep(sweep.A2From, sweep.A2To, sweep.Step);
    RequireWithinCap(Times(rows.values, columns.values), kMaxScanCells);
    const ScanGrid grid{WalkAxis(sweep.A2From, sweep.A2To, sweep.Step),
                        WalkAxis(sweep.A1From, sweep.A1To, sweep.Step)};

    if (grid.PointCount() > 0) form.Series1.Expect(BoundsOf(grid));
    ScanCells(engine, grid, form, options);
    engine.A1 = grid.columns.end;
    engine.A2 = grid.rows.end;
    options.Progress(grid.PointCount(), grid.PointCount());
}

}  // namespace orbitscope
