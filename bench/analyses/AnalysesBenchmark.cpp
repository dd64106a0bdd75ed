// The analyses of one orbit: Lyapunov exponents over 1,000 + 10,000 steps and the true period,
// for a chaotic orbit (the logistic map at r = 4) and a cycle (r = 3,835), reported per step.
#include <benchmark/benchmark.h>

#include "engine/Lyapunov.h"
#include "engine/TrueCycle.h"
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

}  // namespace

BENCHMARK_MAIN();
