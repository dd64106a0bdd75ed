// What the batch tool does alone after a 10,000 x 10,000 scan with --image, on one thread
// while the scan's threads wait: gathering the raster from its pieces, hashing it and encoding
// the period map.
#include <benchmark/benchmark.h>

#include <sstream>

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

void BM_EncodePeriodMap(benchmark::State& bench) {
    std::size_t bytes = 0;
    for (auto _ : bench) {
        std::ostringstream out;
        WritePeriodMapPng(out, Raster(), {});
        bytes = out.view().size();
    }
    bench.counters["png_bytes"] = static_cast<double>(bytes);
}

BENCHMARK(BM_GatherRaster)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_HashRaster)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EncodePeriodMap)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
