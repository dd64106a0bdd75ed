// The 1,000,000-orbit scan over -5...5 with step 0,01, on one thread and spread over every
// core: the scan alone, reported as orbit steps per second, and the whole batch tool, from
// its parsed options to the last CSV line written to /dev/null.
#include <benchmark/benchmark.h>

#include <string>
#include <thread>

#include "batch/BatchRun.h"
#include "engine/Classifier.h"
#include "modes/StartCommand.h"
#include "platform/FloatingPoint.h"

namespace {

using namespace orbitscope;

// Counters instead of kept outputs, so that the scan alone is measured.
class CountingList final : public ResultsList {
  public:
    void Clear() override {}
    void Append(std::string) override { ++lines; }
    std::uint64_t lines = 0;
};

class CountingSeries final : public PointSeries {
  public:
    void Clear() override { points = 0; }
    void AddXY(const PlotPoint&) override { ++points; }
    void AddRaster(const RasterPiece& piece) override {
        for (const std::int8_t code : piece.codes) points += code != PlotPoint::kNoVerdict;
        points += piece.extras.size();
    }
    std::uint64_t points = 0;
};

FormInputs FineGrid(int equation) {
    FormInputs inputs = DefaultFormInputs();
    inputs.Text(Box::Edit9) = "0,01";
    inputs.equation = equation;
    return inputs;
}

// The orbit steps of the whole scan: in verbose mode every iterate is listed, and so is every
// verdict, which also makes a point.
std::uint64_t StepsOfScan(const FormInputs& inputs) {
    CountingList memo;
    CountingSeries series;
    ComputationState state;
    state.engine.MemoSilent = 0;
    RunStart(state, Form{inputs, memo, series}, {});
    return memo.lines - series.points;
}

// Arguments: the equation (0 TestEquation, 1 ControlEquation1) and the thread count.
void BM_Scan(benchmark::State& bench) {
    const int equation = static_cast<int>(bench.range(0));
    const int threads = static_cast<int>(bench.range(1));
    SetNumericEnvironment();
    const FormInputs inputs = FineGrid(equation);
    static std::uint64_t steps[4] = {};
    if (steps[equation] == 0) steps[equation] = StepsOfScan(inputs);
    CountingList memo;
    CountingSeries series;
    ComputationState state;
    RunOptions options;
    options.threads = threads;
    for (auto _ : bench) {
        RunStart(state, Form{inputs, memo, series}, options);
        benchmark::DoNotOptimize(series.points);
    }
    bench.counters["orbits"] = static_cast<double>(series.points);
    bench.counters["steps"] = static_cast<double>(steps[equation]);
    bench.counters["steps_per_s"] = benchmark::Counter(
        static_cast<double>(steps[equation]), benchmark::Counter::kIsIterationInvariantRate);
    bench.counters["ns_per_step"] = benchmark::Counter(
        static_cast<double>(steps[equation]) * 1e-9,
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Arguments: as for BM_Scan.
void BM_BatchScan(benchmark::State& bench) {
    const std::string equation = std::to_string(bench.range(0));
    const int threads = static_cast<int>(bench.range(1));
    SetNumericEnvironment();
    const BatchOptions options =
        ParseBatchOptions({"--step", "0,01", "--equation", equation, "--points", "/dev/null"});
    for (auto _ : bench) {
        if (RunBatch(options, threads, false) != 0) bench.SkipWithError("the run failed");
    }
}

const int kCores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));

// One thread, then doubling up to every core, for both equations.
void ThreadCounts(benchmark::internal::Benchmark* bench) {
    for (const int equation : {0, 1}) {
        for (int threads = 1; threads < kCores; threads *= 2) bench->Args({equation, threads});
        bench->Args({equation, kCores});
    }
}

BENCHMARK(BM_Scan)
    ->ArgNames({"equation", "threads"})
    ->Apply(ThreadCounts)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_BatchScan)
    ->ArgNames({"equation", "threads"})
    ->Apply(ThreadCounts)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
