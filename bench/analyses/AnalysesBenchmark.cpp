// The analyses of one orbit: Lyapunov exponents over 1,000 + 10,000 steps and the true period,
// for a chaotic orbit (the logistic map at r = 4) and a cycle (r = 3,835), reported per step;
// and the λ1 map of a 100,000-cell region scan on every core, as the batch tool's --lyapunov.
#include <benchmark/benchmark.h>

#include <thread>

#include "engine/Lyapunov.h"
#include "engine/TrueCycle.h"
#include "modes/CellAnalyses.h"
#include "modes/StartCommand.h"
#include "platform/Collected.h"
#include "platform/FloatingPoint.h"

namespace {

using namespace orbitscope;

MapParameters Logistic(double r) {
    return {1, -Extended{r}, Extended{r}, 0};
}

// Argument: r times 1000.
void BM_Lyapunov(benchmark::State& state) {
    SetNumericEnvironment();
    const MapParameters map = Logistic(static_cast<double>(state.range(0)) / 1000);
    const LyapunovOptions options;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ComputeLyapunov(map, {0.6L, 0.5L}, options));
    }
    state.counters["ns_per_step"] = benchmark::Counter(
        static_cast<double>(options.transient + options.length) * 1e-9,
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Lyapunov)->Arg(4000)->Arg(3835)->Unit(benchmark::kMicrosecond);

void BM_TrueCycle(benchmark::State& state) {
    SetNumericEnvironment();
    const MapParameters map = Logistic(static_cast<double>(state.range(0)) / 1000);
    for (auto _ : state) benchmark::DoNotOptimize(FindTrueCycle(map, {0.6L, 0.5L}));
}
BENCHMARK(BM_TrueCycle)->Arg(4000)->Arg(3835)->Unit(benchmark::kMicrosecond);

// About 317 x 317 cells. Argument 0: the test equation over -5...5, where most orbits leave
// during the transient; 1: control equation 1 over a1 in -4...0, a2 in 0...4, where most stay.
void BM_LyapunovMap(benchmark::State& state) {
    SetNumericEnvironment();
    FormInputs inputs = DefaultFormInputs();
    inputs.Text(kStepBox) = "0,0316";
    if (state.range(0) == 1) {
        inputs.equation = 1;
        inputs.texts = {"0,2",    "0,2", "-4", "1", "0", "1", "0,000000001", "0,0000000000001",
                        "0,0126", "0",   "4"};
    }
    const int threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    WorkerPool pool(threads);
    RunOptions options;
    options.pool = &pool;
    ComputationState scanned;
    CollectedRun collected;
    RunStart(scanned, collected.FormOf(inputs), options);
    AnalysisChoice choice;
    choice.lyapunov = true;
    std::size_t cells = 0;
    for (auto _ : state) {
        cells = AnalyseScanCells(choice, scanned, inputs, collected.series.raster, options)
                    .cells.size();
    }
    state.counters["cells"] = static_cast<double>(cells);
    state.counters["threads"] = threads;
}
BENCHMARK(BM_LyapunovMap)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
