#include "batch/BatchRun.h"

#include <iostream>
#include <memory>
#include <optional>

#include "batch/OutputFile.h"
#include "batch/ProgressBar.h"
#include "modes/AnalysisText.h"
#include "modes/CellAnalyses.h"
#include "modes/PointsCsv.h"
#include "modes/ResultsText.h"
#include "modes/StartCommand.h"
#include "platform/Collected.h"

namespace orbitscope {

namespace {

void Report(const std::exception& error) {
    std::cerr << "orbitscope-batch: " << error.what() << '\n';
}

// An error from a box's text names the option that set it.
void Report(const Exception& error) {
    std::cerr << "orbitscope-batch: ";
    if (const std::optional<Box> box = error.FromBox()) std::cerr << OptionOf(*box) << ": ";
    std::cerr << error.what() << '\n';
}

// The outputs, each written whatever becomes of the other: a closed standard output does not
// cost the results file.
bool WriteOutputs(OutputFile& points, std::optional<OutputFile>& results,
                  const CollectedRun& collected, WorkerPool* pool, const ExtraColumns* extra) {
    bool written = true;
    if (results) {
        try {
            WriteResultsText(results->Stream(), collected.memo.lines);
            results->Commit();
        } catch (const OutputError& error) {
            Report(error);
            written = false;
        }
    }
    try {
        WritePointsCsvLines(points.Stream(), collected.series.chunks.Chunks(), pool, extra);
        points.Commit();
    } catch (const OutputError& error) {
        Report(error);
        written = false;
    }
    return written;
}

// The chosen analyses of what the run made: columns of the region scan's CSV, or lines after
// the particular solution's verdict. Raises what the analyses raise.
class Analyses {
  public:
    explicit Analyses(const BatchOptions& options) : options_(options) {
        if (options.analyses.Any() && options.inputs.workMode == kSolutionRegion) {
            columns_.emplace();
            columns_->header = AnalysisHeader(options.analyses);
            columns_->longest = LongestAnalysisCells(options.analyses);
        }
    }

    // The CSV's columns, if the analyses add any.
    const ExtraColumns* Columns() const { return columns_ ? &*columns_ : nullptr; }

    void Add(const ComputationState& state, CollectedRun& collected, const RunOptions& run) {
        const AnalysisChoice& choice = options_.analyses;
        if (columns_) {
            const ScanAnalyses scan =
                AnalyseScanCells(choice, state, options_.inputs, collected.series.chunks, run);
            cells_.clear();
            for (const OrbitAnalysis& cell : scan.cells)
                cells_.push_back(AnalysisCells(choice, cell));
            cellOfPoint_ = scan.cellOfPoint;
        } else if (choice.Any() && collected.series.chunks.Count() > 0) {
            OrbitInputs orbit(options_.inputs);
            const MapParameters map = ParametersOf(orbit, state.sweep.A1From, state.sweep.A2From);
            const PlotPoint& point =
                collected.series.chunks.Point(collected.series.chunks.Count() - 1);
            const std::optional<Verdict> verdict = point.verdict == PlotPoint::kNoVerdict
                                                       ? std::nullopt
                                                       : std::optional(Verdict{point.verdict});
            for (std::string& line :
                 AnalysisLines(choice, AnalyseOrbit(choice, map, StartOf(orbit)), verdict)) {
                collected.memo.lines.push_back(std::move(line));
            }
        }
    }

    // Points whose cells were not analysed (a run stopped during the analyses) get empty cells.
    void Seal() {
        if (!columns_) return;
        const std::string empty =
            AnalysisCells(options_.analyses, OrbitAnalysis{{true, {}, {}}, {}});
        columns_->cellsOf = [this, empty](std::size_t point) -> std::string_view {
            if (point >= cellOfPoint_.size()) return empty;
            return cells_[cellOfPoint_[point]];
        };
    }

  private:
    const BatchOptions& options_;
    std::optional<ExtraColumns> columns_;
    std::vector<std::string> cells_;
    std::vector<std::uint32_t> cellOfPoint_;
};

}  // namespace

int RunBatch(const BatchOptions& options, int threads, bool showProgress,
             const std::atomic<bool>* stopRequested) {
    // Both outputs are opened, and the CSV's header written, before anything is computed, so
    // that an output that cannot be written is named at once.
    Analyses analyses(options);
    std::optional<OutputFile> points, results;
    try {
        points.emplace(options.pointsFile);
        if (options.resultsFile) results.emplace(*options.resultsFile);
        WritePointsCsvHeader(points->Stream(), analyses.Columns());
        points->Flush();
    } catch (const OutputError& error) {
        Report(error);
        return 1;
    }

    ComputationState state;
    // As the work-mode selector leaves it in a window just opened.
    state.engine.MemoSilent = MemoSilentAfter(options.inputs.workMode, state.engine.MemoSilent);
    CollectedRun collected;
    // Started before the run's memory grows, and kept for the CSV.
    std::optional<WorkerPool> pool;
    if (threads > 1) pool.emplace(threads);
    RunOptions run;
    run.threads = threads;
    run.pool = pool ? &*pool : nullptr;
    run.stopRequested = stopRequested;
    std::unique_ptr<ProgressBar> bar;
    if (showProgress) {
        bar = std::make_unique<ProgressBar>(stderr);
        run.onProgress = [&bar](std::uint64_t done, std::uint64_t total) {
            bar->Update(done, total);
        };
    }

    int status = 0;
    try {
        RunStart(state, collected.FormOf(options.inputs), run);
    } catch (const Exception& error) {
        bar.reset();
        Report(error);
        status = 1;
    }
    // What the run made is analysed, also after an error; a stop ends the analyses too.
    if (options.analyses.Any() && !run.StopRequested()) {
        try {
            analyses.Add(state, collected, run);
        } catch (const Exception& error) {
            bar.reset();
            Report(error);
            status = 1;
        }
    }
    analyses.Seal();
    bar.reset();
    if (!WriteOutputs(*points, results, collected, run.pool, analyses.Columns())) status = 1;
    return status;
}

}  // namespace orbitscope
