// The 1,000,000-orbit scan of control equation 1 over -5...5 at step 0,01, as a call of
// orbitscope.scan from Python and as the batch tool's run, side by side in one process, on
// one thread, four and every core. The module makes the raster, its hash and the NumPy array;
// the batch tool the raster and its hash too, then writes its period map to /dev/null (or,
// for scale, every cell's CSV line).
#include <benchmark/benchmark.h>
#include <pybind11/embed.h>

#include <algorithm>
#include <string>
#include <thread>

#include "batch/BatchOptions.h"
#include "batch/BatchRun.h"
#include "platform/FloatingPoint.h"

namespace {

namespace py = pybind11;
using namespace orbitscope;

// Arguments: the thread count.
void BM_ModuleScan(benchmark::State& bench) {
    const int threads = static_cast<int>(bench.range(0));
    const py::module_ orbitscope = py::module_::import("orbitscope");
    const py::object scan = orbitscope.attr("scan");
    for (auto _ : bench) {
        const py::object made = scan(py::arg("equation") = "control1", py::arg("step") = "0,01",
                                     py::arg("threads") = threads);
        benchmark::DoNotOptimize(made.ptr());
    }
}

void RunBatchScan(benchmark::State& bench, const char* output) {
    const int threads = static_cast<int>(bench.range(0));
    SetNumericEnvironment();
    const BatchOptions options =
        ParseBatchOptions({"--equation", "control1", "--step", "0,01", output, "/dev/null"});
    for (auto _ : bench) {
        if (RunBatch(options, threads, false) != 0) bench.SkipWithError("the run failed");
    }
}

void BM_BatchImage(benchmark::State& bench) {
    RunBatchScan(bench, "--image");
}

void BM_BatchPoints(benchmark::State& bench) {
    RunBatchScan(bench, "--points");
}

const int kCores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));

// One thread, four, and every core.
void ThreadCounts(benchmark::internal::Benchmark* bench) {
    for (const int threads : {1, 4}) {
        if (threads < kCores) bench->Arg(threads);
    }
    bench->Arg(kCores)->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK(BM_ModuleScan)->Apply(ThreadCounts);
BENCHMARK(BM_BatchImage)->Apply(ThreadCounts);
BENCHMARK(BM_BatchPoints)->Apply(ThreadCounts);

}  // namespace

int main(int argc, char** argv) {
    const py::scoped_interpreter python;
    py::module_::import("sys").attr("path").attr("insert")(0, ORBITSCOPE_PYTHON_PACKAGES);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
