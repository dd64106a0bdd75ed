// The 1,000,000-orbit scan over -5...5 with step 0,01, on one thread and spread over every
// core: the scan alone, per orbit step, beside the same rules written plainly and the bare
// step as the floor; and the whole batch tool, from its parsed options to the last CSV line
// written to /dev/null. Per-step figures: ns, and cycles at the clock measured by a chain of
// dependent additions (the counters of the processor may not be readable).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "NaiveClassifier.h"
#include "batch/BatchRun.h"
#include "engine/Classifier.h"
#include "modes/RunningSum.h"
#include "modes/StartCommand.h"
#include "platform/BoxText.h"
#include "platform/FloatingPoint.h"

namespace {

using namespace orbitscope;

// Counters instead of kept outputs, so that the scan alone is measured.
class CountingList final : public ResultsList {
  public:
    void Clear() override {}
    void Append(std::string) override {}
};

class CountingSeries final : public PointSeries {
  public:
    void Clear() override { points = {}; }
    void AddXY(const PlotPoint& point) override { Count(point.verdict); }
    void AddRaster(const RasterPiece& piece) override {
        for (const std::int8_t code : piece.codes) Count(code);
        for (const RasterExtra& extra : piece.extras) Count(extra.verdict);
    }
    std::array<std::uint64_t, kVerdictCount> points{};

  private:
    void Count(std::int8_t code) {
        if (code != PlotPoint::kNoVerdict) ++points[static_cast<std::size_t>(code)];
    }
};

FormInputs FineGrid(int equation) {
    FormInputs inputs = DefaultFormInputs();
    inputs.Text(Box::Edit9) = "0,01";
    inputs.equation = equation;
    return inputs;
}

// The plain computation of each equation's scan, run once: its steps and its points.
const bench::NaiveScan& NaiveScanOf(int equation) {
    static std::array<std::optional<bench::NaiveScan>, kEquationCount> scans;
    if (!scans[equation]) scans[equation] = bench::ScanNaively(equation);
    return *scans[equation];
}

// Cycles per nanosecond: a chain of dependent additions takes one cycle each.
double ClockGHz() {
    static const double clock = [] {
        double best = 0;
        for (int round = 0; round < 5; ++round) {
            constexpr long kRounds = 20'000'000;
            long x = 0;
            const auto start = std::chrono::steady_clock::now();
            for (long i = 0; i < kRounds; ++i) {
                asm volatile("add $1, %0\n\tadd $1, %0\n\tadd $1, %0\n\tadd $1, %0" : "+r"(x));
            }
            const std::chrono::duration<double, std::nano> took =
                std::chrono::steady_clock::now() - start;
            best = std::max(best, 4.0 * kRounds / took.count());
        }
        return best;
    }();
    return clock;
}

void ReportSteps(benchmark::State& bench, std::uint64_t steps) {
    const auto perStep =
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert;
    bench.counters["steps"] = static_cast<double>(steps);
    bench.counters["ns_per_step"] = benchmark::Counter(static_cast<double>(steps) * 1e-9, perStep);
    bench.counters["cycles_per_step"] =
        benchmark::Counter(static_cast<double>(steps) * 1e-9 / ClockGHz(), perStep);
}

// Arguments: the equation (0 TestEquation, 1 ControlEquation1) and the thread count. The
// points must be those of the plain computation.
void BM_Scan(benchmark::State& bench) {
    const int equation = static_cast<int>(bench.range(0));
    const int threads = static_cast<int>(bench.range(1));
    SetNumericEnvironment();
    const FormInputs inputs = FineGrid(equation);
    const bench::NaiveScan& naive = NaiveScanOf(equation);
    CountingList memo;
    CountingSeries series;
    ComputationState state;
    RunOptions options;
    options.threads = threads;
    for (auto _ : bench) {
        RunStart(state, Form{inputs, memo, series}, options);
        benchmark::DoNotOptimize(series.points);
    }
    if (series.points != naive.points) bench.SkipWithError("the points differ from the plain scan");
    ReportSteps(bench, naive.steps);
}

// The classifier alone over the cells of the scan, on this thread, in pieces as the scan
// hands them over: one orbit at a time (ClassifyOrbit) or several in flight (ClassifyOrbits).
// Argument: the equation.
template <bool kInFlight>
void BM_Classify(benchmark::State& bench) {
    const int equation = static_cast<int>(bench.range(0));
    SetNumericEnvironment();
    const FormInputs inputs = FineGrid(equation);
    const bench::NaiveScan& naive = NaiveScanOf(equation);
    const SweepAxis axis = WalkAxis(-5, 5, 0.01);
    std::vector<OrbitCell> cells;
    for (const Extended a2 : axis.values) {
        for (const Extended a1 : axis.values) cells.push_back({a1, a2});
    }
    constexpr std::size_t kPiece = 1024;
    CountingList memo;
    CountingSeries series;
    for (auto _ : bench) {
        EngineState engine;
        engine.Eps = BoxToFloat(inputs, kEpsBox);
        engine.Zero = BoxToFloat(inputs, kZeroBox);
        OrbitInputs orbit(inputs);
        series.Clear();
        for (std::size_t first = 0; first < cells.size(); first += kPiece) {
            const auto piece =
                std::span(cells).subspan(first, std::min(kPiece, cells.size() - first));
            if constexpr (kInFlight) {
                ClassifyOrbits(engine, orbit, piece, memo, series, [](std::size_t) {});
            } else {
                for (const OrbitCell& cell : piece) {
                    engine.A1 = cell.a1;
                    engine.A2 = cell.a2;
                    ClassifyOrbit(engine, orbit, engine.A2, engine.A1, memo, series);
                }
            }
        }
    }
    if (series.points != naive.points) bench.SkipWithError("the points differ from the plain scan");
    ReportSteps(bench, naive.steps);
}

// Argument: the equation.
void BM_NaiveScan(benchmark::State& bench) {
    const int equation = static_cast<int>(bench.range(0));
    SetNumericEnvironment();
    std::uint64_t steps = 0;
    for (auto _ : bench) steps = bench::ScanNaively(equation).steps;
    ReportSteps(bench, steps);
}

// The step alone, with the narrowing of the classifier, on orbits that stay bounded: the test
// equation turning on the unit circle, control equation 1 as the logistic map at r = 4.
// `kOrbits` independent orbits advance in lock-step.
template <int kEquation, int kOrbits>
void BM_BareStep(benchmark::State& bench) {
    constexpr int equation = kEquation;
    SetNumericEnvironment();
    constexpr std::uint64_t kSteps = 1'000'000;
    const Extended A1 = equation == 0 ? -1 : -4;
    const Extended A2 = equation == 0 ? 2 * std::cos(1.0L) : 4;
    constexpr NextIterate next = kEquations[equation].next;
    for (auto _ : bench) {
        double previous[kOrbits], current[kOrbits];
        for (int k = 0; k < kOrbits; ++k) previous[k] = current[k] = 0.1 + 0.2 * k;
        for (std::uint64_t step = 0; step < kSteps; ++step) {
            for (int k = 0; k < kOrbits; ++k) {
                const double narrowed = NarrowToDouble(next(A1, A2, 0, previous[k], current[k]));
                previous[k] = current[k];
                current[k] = narrowed;
            }
        }
        benchmark::DoNotOptimize(current);
    }
    ReportSteps(bench, kSteps * kOrbits);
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
BENCHMARK(BM_Classify<false>)->ArgName("equation")->DenseRange(0, 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Classify<true>)->ArgName("equation")->DenseRange(0, 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NaiveScan)->ArgName("equation")->DenseRange(0, 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareStep<0, 1>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareStep<1, 1>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareStep<0, 4>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareStep<1, 4>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BatchScan)
    ->ArgNames({"equation", "threads"})
    ->Apply(ThreadCounts)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
