// The classifier against its reference over the full default scan of every equation
// (1,000,000 cells each) and a million edge cells; a difference fails the run.
#include <benchmark/benchmark.h>

#include "engine/Equations.h"
#include "platform/FloatingPoint.h"
#include "reference/KernelDifference.h"

namespace {

using namespace orbitscope;

void Report(benchmark::State& bench, const reference::Tally& tally) {
    bench.counters["cells"] = static_cast<double>(tally.cells);
    bench.counters["differences"] = static_cast<double>(tally.differences);
    bench.counters["plotted_twice"] = static_cast<double>(tally.plottedTwice);
    bench.counters["errors"] = static_cast<double>(tally.errors);
    if (tally.differences > 0) bench.SkipWithError(tally.firstDifference.c_str());
}

// Argument: the equation.
void BM_ScanGridDifference(benchmark::State& bench) {
    SetNumericEnvironment();
    reference::Tally tally;
    for (auto _ : bench) tally = reference::CompareScanGrid(static_cast<int>(bench.range(0)), 1);
    Report(bench, tally);
}

void BM_EdgeCellDifference(benchmark::State& bench) {
    SetNumericEnvironment();
    reference::Tally tally;
    for (auto _ : bench) tally = reference::CompareEdgeCells(2025, 1000000);
    Report(bench, tally);
}

BENCHMARK(BM_ScanGridDifference)
    ->ArgName("equation")
    ->DenseRange(0, kEquationCount - 1)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK(BM_EdgeCellDifference)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
