// orbitscope-batch: one Start of the window, run from the command line.
#include <unistd.h>

#include <fstream>
#include <iostream>
#include <memory>
#include <thread>

#include "batch/BatchOptions.h"
#include "batch/PointsCsv.h"
#include "batch/ProgressBar.h"
#include "modes/StartCommand.h"
#include "platform/FloatingPoint.h"

namespace {

using namespace orbitscope;

class CollectedList final : public ResultsList {
  public:
    void Clear() override { lines.clear(); }
    void Append(std::string line) override { lines.push_back(std::move(line)); }
    std::vector<std::string> lines;
};

class CollectedSeries final : public PointSeries {
  public:
    void Clear() override { points.clear(); }
    void AddXY(const PlotPoint& point) override { points.push_back(point); }
    void AddPoints(std::span<const PlotPoint> batch) override {
        points.insert(points.end(), batch.begin(), batch.end());
    }
    std::vector<PlotPoint> points;
};

bool WriteOutputs(const BatchOptions& options, const CollectedList& memo,
                  const CollectedSeries& series, int threads) {
    bool written = true;
    if (options.pointsFile) {
        std::ofstream file(*options.pointsFile, std::ios::binary);
        WritePointsCsv(file, series.points, threads);
        written = written && static_cast<bool>(file.flush());
    } else {
        WritePointsCsv(std::cout, series.points, threads);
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

int main(int argc, char** argv) {
    BatchOptions options;
    try {
        options = ParseBatchOptions({argv + 1, argv + argc});
    } catch (const UsageError& error) {
        std::cerr << "orbitscope-batch: " << error.what() << "\n\n" << kBatchUsage;
        return 2;
    }
    if (options.help) {
        std::cout << kBatchUsage;
        return 0;
    }
    if (options.version) {
        std::cout << "orbitscope-batch " ORBITSCOPE_VERSION "\n";
        return 0;
    }

    SetNumericEnvironment();
    ComputationState state;
    // The work-mode selector's choice: the particular solution lists, every other mode is silent.
    state.engine.MemoSilent = options.inputs.workMode == 1 ? 0 : 1;
    CollectedList memo;
    CollectedSeries series;
    RunOptions run;
    run.threads = options.threads > 0
                      ? options.threads
                      : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    std::unique_ptr<ProgressBar> bar;
    if (isatty(STDERR_FILENO)) {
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
    if (!WriteOutputs(options, memo, series, run.threads)) {
        std::cerr << "orbitscope-batch: could not write the output\n";
        return 1;
    }
    return status;
}
