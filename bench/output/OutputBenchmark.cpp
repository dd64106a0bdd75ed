// What the batch tool does after a 10,000 x 10,000 scan with --image: gathering the raster
// from its pieces and hashing it, on one thread, and encoding the period map, whose image data
// is deflated on every thread.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <optional>
#include <sstream>
#include <thread>

#include "../PatchedRaster.h"
#include "modes/PeriodMapPng.h"
#include "modes/VerdictRaster.h"

namespace {

using namespace orbitscope;

const std::vector<RasterPiece>& Pieces() {
    static const std::vector<RasterPiece> pieces = bench::PatchedHundredMillionCells();
    return pieces;
}

const VerdictRaster& Raster() {
    static const VerdictRaster raster = RasterOf(SweepValues{}, Pieces());
    return raster;
}

void BM_GatherRaster(benchmark::State& bench) {
    for (auto _ : bench) {
        VerdictRaster raster = RasterOf(SweepValues{}, Pieces());
        benchmark::DoNotOptimize(raster.cells.data());
    }
}

void BM_HashRaster(benchmark::State& bench) {
    for (auto _ : bench) benchmark::DoNotOptimize(RasterHash(Raster()));
}

// Argument: the threads that deflate the image data.
void BM_EncodePeriodMap(benchmark::State& bench) {
    const int threads = static_cast<int>(bench.range(0));
    std::optional<WorkerPool> pool;
    if (threads > 1) pool.emplace(threads);
    std::size_t bytes = 0;
    for (auto _ : bench) {
        std::ostringstream out;
        WritePeriodMapPng(out, Raster(), {}, pool ? &*pool : nullptr);
        bytes = out.view().size();
    }
    bench.counters["png_bytes"] = static_cast<double>(bytes);
}

BENCHMARK(BM_GatherRaster)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_HashRaster)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EncodePeriodMap)
    ->ArgName("threads")
    ->Arg(1)
    ->Arg(static_cast<int>(std::max(1u, std::thread::hardware_concurrency())))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
