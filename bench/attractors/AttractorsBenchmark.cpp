// The attractor diagram of the logistic path from r = 2,8 to 4, 1,000 columns of 1,000 + 500
// steps, on one thread up to every core.
#include <benchmark/benchmark.h>

#include <thread>

#include "modes/AttractorDiagram.h"
#include "platform/FloatingPoint.h"

namespace {

using namespace orbitscope;

RunOptions OnThreads(benchmark::State& state) {
    RunOptions options;
    options.threads = static_cast<int>(state.range(0));
    return options;
}

void ThreadCounts(benchmark::internal::Benchmark* b) {
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    for (int threads = 1; threads < cores; threads *= 2) b->Arg(threads);
    b->Arg(cores);
}

void BM_AttractorDiagram(benchmark::State& state) {
    SetNumericEnvironment();
    const MapParameters control1{1, 0, 0, 0};
    const ParameterSegment logistic{-2.8L, 2.8L, -4, 4};
    const AttractorDiagramOptions options;  // 1,000 columns, 1,000 + 500 steps, 500 rows
    const RunOptions run = OnThreads(state);
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            ComputeAttractorDiagram(control1, {0.6L, 0.5L}, logistic, options, run));
    }
}
BENCHMARK(BM_AttractorDiagram)->Apply(ThreadCounts)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
