#include "batch/BatchRun.h"

#include <fstream>
#include <iostream>
#include <memory>
#include <optional>

#include "batch/ProgressBar.h"
#include "modes/PointsCsv.h"
#include "modes/ResultsText.h"
#include "modes/StartCommand.h"
#include "platform/Collected.h"

namespace orbitscope {

namespace {

bool WriteOutputs(const BatchOptions& options, const CollectedRun& collected, WorkerPool* pool) {
    bool written = true;
    if (options.pointsFile) {
        std::ofstream file(*options.pointsFile, std::ios::binary);
        WritePointsCsv(file, collected.series.chunks.Chunks(), pool);
        written = written && static_cast<bool>(file.flush());
    } else {
        WritePointsCsv(std::cout, collected.series.chunks.Chunks(), pool);
        written = written && static_cast<bool>(std::cout.flush());
    }
    if (options.resultsFile) {
        std::ofstream file(*options.resultsFile, std::ios::binary);
        WriteResultsText(file, collected.memo.lines);
        written = written && static_cast<bool>(file.flush());
    }
    return written;
}

}  // namespace

int RunBatch(const BatchOptions& options, int threads, bool showProgress) {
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
        std::cerr << "orbitscope-batch: " << error.what() << '\n';
        status = 1;
    }
    bar.reset();
    if (!WriteOutputs(options, collected, run.pool)) {
        std::cerr << "orbitscope-batch: could not write the output\n";
        status = 1;
    }
    return status;
}

}  // namespace orbitscope
