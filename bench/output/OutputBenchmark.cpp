// What the batch tool does after a 10,000 x 10,000 scan with --image: gathering the raster
// from its pieces, hashing it (on one thread: SHA-256 does not spread) and encoding the period
// map; and the same cells written as a data file.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <thread>

#include "../PatchedRaster.h"
#include "modes/VerdictRaster.h"
#include "output/NpzFile.h"
#include "output/PeriodMapPng.h"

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

// Argument, here and below: the threads that do the work.
std::unique_ptr<WorkerPool> PoolOf(const benchmark::State& bench) {
    if (bench.range(0) <= 1) return nullptr;
    return std::make_unique<WorkerPool>(static_cast<int>(bench.range(0)));
}

void BM_GatherRaster(benchmark::State& bench) {
    const std::unique_ptr<WorkerPool> pool = PoolOf(bench);
    for (auto _ : bench) {
        VerdictRaster raster = RasterOf(SweepValues{}, Pieces(), pool.get());
        benchmark::DoNotOptimize(raster.cells.data());
    }
}

void BM_HashRaster(benchmark::State& bench) {
    for (auto _ : bench) benchmark::DoNotOptimize(RasterHash(Raster()));
}

void BM_EncodePeriodMap(benchmark::State& bench) {
    const std::unique_ptr<WorkerPool> pool = PoolOf(bench);
    std::size_t bytes = 0;
    for (auto _ : bench) {
        std::ostringstream out;
        WritePeriodMapPng(out, Raster(), {}, pool.get());
        bytes = out.view().size();
    }
    bench.counters["png_bytes"] = static_cast<double>(bytes);
}

// The same cells as --data keeps them: one stored .npy array in a zip, its header and the
// archive's copy made in memory before the bytes go out.
void BM_WriteDataFile(benchmark::State& bench) {
    const auto* cells = reinterpret_cast<const char*>(Raster().cells.data());
    const std::vector<NpyArray> arrays{
        {"verdict", "|u1", {Raster().rows, Raster().columns}, {cells, Raster().cells.size()}}};
    std::size_t bytes = 0;
    for (auto _ : bench) {
        std::ostringstream out;
        WriteNpz(out, arrays);
        bytes = out.view().size();
    }
    bench.counters["npz_bytes"] = static_cast<double>(bytes);
}

void OneThreadAndAll(benchmark::internal::Benchmark* bench) {
    bench->ArgName("threads")->Arg(1)->Arg(
        static_cast<int>(std::max(1u, std::thread::hardware_concurrency())));
}

BENCHMARK(BM_GatherRaster)->Apply(OneThreadAndAll)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_HashRaster)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EncodePeriodMap)->Apply(OneThreadAndAll)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WriteDataFile)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
