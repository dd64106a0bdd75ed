#include "batch/BatchRun.h"

#include <iostream>
#include <memory>
#include <optional>

#include "batch/OutputFile.h"
#include "batch/ProgressBar.h"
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
                  const CollectedRun& collected, WorkerPool* pool) {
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
        WritePointsCsvLines(points.Stream(), collected.series.chunks.Chunks(), pool);
        points.Commit();
    } catch (const OutputError& error) {
        Report(error);
        written = false;
    }
    return written;
}

}  // namespace

int RunBatch(const BatchOptions& options, int threads, bool showProgress,
             const std::atomic<bool>* stopRequested) {
    // Both outputs are opened, and the CSV's header written, before anything is computed, so
    // that an output that cannot be written is named at once.
    std::optional<OutputFile> points, results;
    try {
        points.emplace(options.pointsFile);
        if (options.resultsFile) results.emplace(*options.resultsFile);
        WritePointsCsvHeader(points->Stream());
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
    bar.reset();
    if (!WriteOutputs(*points, results, collected, run.pool)) status = 1;
    return status;
}

}  // namespace orbitscope
