/*
 * Adds analysis columns to a region scan's CSV. AnalysisColumnsOf settles the header and the
 * greatest width of the added text, and WriteAnalysedRaster fills it in. That goes through the
 * reached cells in order, a block at a time: it analyses the block, renders each cell's columns as
 * one string, and gives the writer a lookup into the strings of just that block. The return value
 * tells whether the lines are whole, cut by a stop or ended by an error.
 */
#include "batch/AnalysedRaster.h"

#include <optional>
#include <string>
#include <vector>

#include "batch/BatchMaps.h"
#include "batch/ErrorLine.h"
#include "batch/ProgressBar.h"
#include "modes/CellAnalyses.h"
#include "modes/GridCells.h"
#include "modes/WorkModes.h"
#include "output/AnalysisText.h"

namespace orbitscope {

namespace {

// Cells analysed before their lines are written: some 20 MB of analyses, and enough orbits
// that the threads' start is nothing beside them.
constexpr std::uint64_t kBlockCells = std::uint64_t{1} << 16;

// The longest count of attractors written: a lattice has at most 10,000 starts.
constexpr std::size_t kLongestCount = 12;

bool Counted(const BatchOptions& options) {
    return options.extra.multistability > 0;
}

CellWork WorkOf(const BatchOptions& options) {
    CellWork work{options.analyses, std::nullopt};
    if (Counted(options)) work.count = LatticeOf(options);
    return work;
}

}  // namespace

std::optional<ExtraColumns> AnalysisColumnsOf(const BatchOptions& options) {
    if ((!options.analyses.Any() && !Counted(options)) ||
        options.inputs.workMode != kSolutionRegion) {
        return std::nullopt;
    }
    ExtraColumns columns;
    columns.header = AnalysisHeader(options.analyses) + (Counted(options) ? ",attractors" : "");
    // The width includes the comma: the longest count, ",10000", takes six characters, well within
    // kLongestCount.
    columns.longest =
        LongestAnalysisCells(options.analyses) + (Counted(options) ? kLongestCount : 0);
    return columns;
}

Analysed WriteAnalysedRaster(std::ostream& out, const BatchOptions& options,
                             const ComputationState& state, const CollectedRun& collected,
                             const ExtraColumns& columns, const RunOptions& run,
                             bool showProgress) {
    const std::span<const RasterPiece> raster = collected.series.raster;
    std::optional<ExactAxes> exact;
    ScanGrid grid;
    if (options.exactAxes && !raster.empty()) {
        grid = GridOf(state.sweep);
        exact = ExactAxes{grid.columns.values, grid.rows.values};
    }
    // The writer is given a pointer to the axes, so they are declared at function level to outlive
    // it.
    const RasterCsvWriter writer(raster, exact ? &*exact : nullptr);
    const CellWork work = WorkOf(options);
    const std::uint64_t reached = writer.EndCell();
    std::optional<ProgressBar> bar;
    if (showProgress) bar.emplace(stderr);
    std::vector<std::string> texts;
    for (std::uint64_t first = 0; first < reached; first += kBlockCells) {
        // With 150,000 cells reached, the blocks start at 0, 65,536 and 131,072, and the last one
        // ends at 150,000.
        const std::uint64_t end = std::min(reached, first + kBlockCells);
        RunOptions block = run;
        // The count arrives relative to the block, so the block's first cell is added to keep the
        // bar moving over the whole scan.
        block.onProgress = [&bar, first, reached](std::uint64_t done, std::uint64_t) {
            if (bar) bar->Update(first + done, reached);
        };
        ScanAnalyses analysed;
        try {
            analysed = AnalyseScanCells(work, state, options.inputs, raster, first, end, block);
        } catch (const Exception& error) {
            bar.reset();
            Report(error);
            return Analysed::kFailed;
        }
        texts.assign(end - first, {});
        for (std::uint64_t k = 0; k < end - first; ++k) {
            if (!analysed.cells.empty())
                texts[k] = AnalysisCells(options.analyses, analysed.cells[k]);
            if (!analysed.attractors.empty()) {
                texts[k] += ',' + std::to_string(analysed.attractors[k]);
            }
        }
        ExtraColumns extra = columns;
        // The writer asks by grid index while texts starts at the block: in the second block, cell
        // 65,540 reads texts[4]. The view points into texts, which must stay unchanged until Write
        // returns.
        extra.cellsOf = [&texts, first](std::uint64_t cell) -> std::string_view {
            return texts[cell - first];
        };
        // Writing up to endCell rather than end keeps lines without analyses out after a stop.
        writer.Write(out, first, analysed.endCell, run.pool, &extra);
        if (analysed.stopped) return Analysed::kStopped;
    }
    return Analysed::kWhole;
}

}  // namespace orbitscope
