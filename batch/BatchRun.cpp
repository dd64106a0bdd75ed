#include "batch/BatchRun.h"

#include <fstream>
#include <iostream>
#include <memory>
#include <optional>

#include "batch/PointsCsv.h"
#include "batch/ProgressBar.h"
#include "modes/StartCommand.h"

namespace orbitscope {

namespace {

bool WriteOutputs(const BatchOptions& options, const CollectedList& memo,
                  const CollectedSeries& series, WorkerPool* pool) {
    bool written = true;
    if (options.pointsFile) {
        std::ofstream file(*options.pointsFile, std::ios::binary);
        WritePointsCsv(file, series.points.Chunks(), pool);
        written = written && static_cast<bool>(file.flush());
    } else {
        WritePointsCsv(std::cout, series.points.Chunks(), pool);
        written = written && static_cast<bool>(std::cout.flush());
    }
    if (options.resultsFile) {
        std::ofstream file(*options.resultsFile, std::ios::binary);
        for (const std::string& line : memo.lines) file << line << '\n';
        written = written && static_cast<bool>(file.flush());
    }
    return written;
}

}  // namespace

int RunBatch(const BatchOptions& options, int threads, bool showProgress) {
    ComputationState state;
    // The work-mode selector's choice: the particular solution lists, every other mode is silent.
    state.engine.MemoSilent = options.inputs.workMode == 1 ? 0 : 1;
    CollectedList memo;
    CollectedSeries series;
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
        RunStart(state, Form{options.inputs, memo, series}, run);
    } catch (const Exception& error) {
        bar.reset();
        std::cerr << "orbitscope-batch: " << error.what() << '\n';
        status = 1;
    }
    bar.reset();
    if (!WriteOutputs(options, memo, series, run.pool)) {
        std::cerr << "orbitscope-batch: could not write the output\n";
        status = 1;
    }
    return status;
}

}  // namespace orbitscope
