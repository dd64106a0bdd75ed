// The analyses of one orbit: Lyapunov exponents over 1,000 + 10,000 steps and the true period,
// for a chaotic orbit (the logistic map at r = 4) and a cycle (r = 3,835), reported per step;
// and the λ1 map of a 100,000-cell region scan on every core, as the batch tool's --lyapunov,
// beside the true-period map of the same cells, as --period-image.
#include <benchmark/benchmark.h>
#include <limits>

#include <thread>

#include "engine/BifurcationCurves.h"
#include "engine/Lyapunov.h"
#include "engine/TrueCycle.h"
#include "modes/CellAnalyses.h"
#include "modes/GridCells.h"
#include "modes/RegimeMap.h"
#include "modes/StartCommand.h"
#include "modes/TruePeriodMap.h"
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

// The regime of one orbit with the lengths of BM_Lyapunov: argument 0, the logistic map at
// r = 4 (chaos: the whole period search, both stretches and λ1); 1, the 3-cycle at r = 3,835;
// 2, the test equation's rotation at (-1; 1,5) (the search and the stretches).
void BM_Regime(benchmark::State& state) {
    SetNumericEnvironment();
    const MapParameters maps[] = {Logistic(4), Logistic(3.835), {0, -1, 1.5L, 0}};
    const MapParameters& map = maps[state.range(0)];
    for (auto _ : state) benchmark::DoNotOptimize(FindRegime(map, {0.6L, 0.5L}, {}));
}
BENCHMARK(BM_Regime)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// The test equation's stability triangle from (-0,25; 0,5) over [-1,5; 1,5] x [-2,5; 2,5]: three
// curves of about 1,000 points each, on one thread.
void BM_BifurcationCurves(benchmark::State& state) {
    SetNumericEnvironment();
    std::size_t points = 0;
    for (auto _ : state) {
        const CurvesOfCycle curves =
            TraceBifurcationCurves({0, 0, 0, 0}, {0.6L, 0.5L}, {-0.25L, 0.5L},
                                   {-1.5L, 1.5L, -2.5L, 2.5L}, AnalysisChoice{}.Periods());
        points = 0;
        for (const BifurcationCurve& curve : curves.curves) points += curve.points.size();
    }
    state.counters["points"] = static_cast<double>(points);
    state.counters["us_per_point"] = benchmark::Counter(
        static_cast<double>(points) * 1e-6,
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BifurcationCurves)->Unit(benchmark::kMillisecond);

// The branches on one thread. Argument 0: the logistic cascade (control equation 1) from its
// fixed point at (-1; 2,8) over [-1,5; -0,5] x [2,5; 3,6] up to period 64; 1: the Arnold tongues
// of control equation 3 (a22 = 1) up to q = 12 from its fixed point's Neimark–Sacker line, from
// (1,5; 0,5) over [-1; 7] x [-2; 2]; 2: that plane with the cascade to 64 asked too (its flip is
// hard: no cascade follows).
void BM_CurveBranches(benchmark::State& state) {
    SetNumericEnvironment();
    const bool logistic = state.range(0) == 0;
    const MapParameters map = logistic ? MapParameters{1, 0, 0, 0} : MapParameters{3, 0, 0, 1};
    const MapPoint start = logistic ? MapPoint{0.6L, 0.5L} : MapPoint{-0.9L, -1};
    const PlanePoint from = logistic ? PlanePoint{-1, 2.8L} : PlanePoint{1.5L, 0.5L};
    const PlaneRectangle rectangle =
        logistic ? PlaneRectangle{-1.5L, -0.5L, 2.5L, 3.6L} : PlaneRectangle{-1, 7, -2, 2};
    const CurveBranches branches{state.range(0) == 1 ? 0u : 64u, logistic ? 0u : 12u};
    std::size_t curves = 0, points = 0;
    for (auto _ : state) {
        const CurvesOfCycle found = TraceBifurcationCurves(
            map, start, from, rectangle, AnalysisChoice{}.Periods(), nullptr, branches);
        curves = found.curves.size();
        points = 0;
        for (const BifurcationCurve& curve : found.curves) points += curve.points.size();
    }
    state.counters["curves"] = static_cast<double>(curves);
    state.counters["points"] = static_cast<double>(points);
}
BENCHMARK(BM_CurveBranches)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_TrueCycle(benchmark::State& state) {
    SetNumericEnvironment();
    const MapParameters map = Logistic(static_cast<double>(state.range(0)) / 1000);
    for (auto _ : state) benchmark::DoNotOptimize(FindTrueCycle(map, {0.6L, 0.5L}));
}
BENCHMARK(BM_TrueCycle)->Arg(4000)->Arg(3835)->Unit(benchmark::kMicrosecond);

// About 317 x 317 cells. Argument 0: the test equation over -5...5, where most orbits leave
// during the transient; 1: control equation 1 over a1 in -4...0, a2 in 0...4, where most stay.
// The plane is scanned once, on every core.
struct ScannedPlane {
    explicit ScannedPlane(std::int64_t plane) : inputs(DefaultFormInputs()), pool(Threads()) {
        inputs.Text(kStepBox) = "0,0316";
        if (plane == 1) {
            inputs.equation = 1;
            inputs.texts = {"0,2",    "0,2", "-4", "1", "0", "1", "0,000000001", "0,0000000000001",
                            "0,0126", "0",   "4"};
        }
        options.pool = &pool;
        RunStart(scanned, collected.FormOf(inputs), options);
    }
    static int Threads() {
        return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    }

    FormInputs inputs;
    WorkerPool pool;
    RunOptions options;
    ComputationState scanned;
    CollectedRun collected;
};

void BM_LyapunovMap(benchmark::State& state) {
    SetNumericEnvironment();
    ScannedPlane plane(state.range(0));
    AnalysisChoice choice;
    choice.Choose(OrbitAnalysisId::Lyapunov);
    std::size_t cells = 0;
    for (auto _ : state) {
        cells = AnalyseScanCells(choice, plane.scanned, plane.inputs, plane.collected.series.raster,
                                 0, std::numeric_limits<std::uint64_t>::max(), plane.options)
                    .cells.size();
    }
    state.counters["cells"] = static_cast<double>(cells);
    state.counters["threads"] = ScannedPlane::Threads();
}
BENCHMARK(BM_LyapunovMap)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

// The true-period map of the same planes, as --period-image makes it. Arguments: the plane,
// and the budget of steps past the transient.
void BM_TruePeriodMap(benchmark::State& state) {
    SetNumericEnvironment();
    ScannedPlane plane(state.range(0));
    OrbitInputs orbit(plane.inputs);
    PeriodSearch search = AnalysisChoice{}.Periods();
    search.budget = static_cast<std::uint64_t>(state.range(1));
    const ScanGrid grid = GridOf(plane.scanned.sweep);
    std::uint64_t late = 0;
    for (auto _ : state) {
        late =
            ScanTruePeriods(ParametersOf(orbit, 0, 0), StartOf(orbit), grid, search, plane.options)
                .late;
    }
    state.counters["cells"] = static_cast<double>(grid.PointCount());
    state.counters["late_cells"] = static_cast<double>(late);
}
// The regime map of the same planes, as --regime-image makes it.
void BM_RegimeMap(benchmark::State& state) {
    SetNumericEnvironment();
    ScannedPlane plane(state.range(0));
    OrbitInputs orbit(plane.inputs);
    const ScanGrid grid = GridOf(plane.scanned.sweep);
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            ScanRegimes(ParametersOf(orbit, 0, 0), StartOf(orbit), grid, {}, plane.options));
    }
    state.counters["cells"] = static_cast<double>(grid.PointCount());
}
BENCHMARK(BM_RegimeMap)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

BENCHMARK(BM_TruePeriodMap)
    ->Args({0, static_cast<std::int64_t>(kDefaultPeriodBudget)})
    ->Args({1, 0})
    ->Args({1, static_cast<std::int64_t>(kDefaultPeriodBudget)})
    ->Args({1, 100'000})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
