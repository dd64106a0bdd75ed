// The attractor diagram of the logistic path from r = 2,8 to 4, 1,000 columns of 1,000 + 500
// steps, the 256 × 256 basins of control equation 2 at its bistable point and its
// multistability map on 32 × 32 points with 4 × 4 start values each, on one thread up to every
// core; and the manifolds of a saddle.
#include <benchmark/benchmark.h>

#include <thread>

#include "modes/AttractorDiagram.h"
#include "modes/Basins.h"
#include "modes/MultistabilityMap.h"
#include "modes/SaddleManifolds.h"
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

// About (-3, -3) with radius 3: the fixed point's and the 3-cycle's basins, and orbits that
// diverge.
void BM_Basins(benchmark::State& state) {
    SetNumericEnvironment();
    FormInputs inputs = DefaultFormInputs();
    inputs.equation = 2;
    inputs.Text(kA11Box) = "1";
    const StartRectangle rectangle{-6, 0, -6, 0, 256, 256};
    const RunOptions run = OnThreads(state);
    for (auto _ : state) {
        benchmark::DoNotOptimize(ScanBasins(inputs, -0.9, 4.694638, rectangle, run));
    }
}
BENCHMARK(BM_Basins)->Apply(ThreadCounts)->Unit(benchmark::kMillisecond)->UseRealTime();

// a1 from -1 and a2 from 4,6 in steps of 0,01, about (-3, -3) with radius 3.
void BM_Multistability(benchmark::State& state) {
    SetNumericEnvironment();
    ScanGrid grid;
    for (int i = 0; i < 32; ++i) {
        grid.columns.values.push_back(-1 + (0.01L * i));
        grid.rows.values.push_back(4.6L + (0.01L * i));
    }
    const MultistabilityOptions options{4, 3, {}};
    const RunOptions run = OnThreads(state);
    for (auto _ : state) {
        benchmark::DoNotOptimize(ScanMultistability({2, 0, 0, 1}, {-3, -3}, grid, options, run));
    }
}
BENCHMARK(BM_Multistability)->Apply(ThreadCounts)->Unit(benchmark::kMillisecond)->UseRealTime();

// The saddle of control equation 2 conjugate to the Hénon map 1 − 1,4 x² + 0,3 y, at 0: its four
// branches of length 20, on one thread up to four; the points grown a second are the counter.
void BM_SaddleManifolds(benchmark::State& state) {
    SetNumericEnvironment();
    const MapParameters henon{2, 0.3L, -1.7677925358506128L, -1.4L};
    ManifoldControl control;
    control.length = 20;
    const RunOptions run = OnThreads(state);
    std::uint64_t points = 0;
    for (auto _ : state) {
        const SaddleManifolds m = ComputeSaddleManifolds(henon, {0.01L, 0.01L}, 1, control, run);
        for (const ManifoldBranch& branch : m.branches) points += branch.points.size();
    }
    state.counters["points"] =
        benchmark::Counter(static_cast<double>(points), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SaddleManifolds)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
