// The true-period map beside the plain double-precision one (PlainPeriodMap.h) on the same
// grid and threads, run one after the other: control equation 1's square a1 in [-4; 0],
// a2 in [0; 4] at step 0,004 from 0,2 / 0,2 (plane 0, 10^6 cells), and control equation 3's
// quasi-periodic region a1 in [0,3; 0,7], a2 in [1,1; 1,4] at step 0,0005 from -0,77 / -0,77
// (plane 1, 481,401 cells). Arguments: the plane, the threads, and 0 for the true map, 1 for
// the plain one; the plain run also counts the cells whose codes agree with the true map's.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <utility>

#include "BenchPlanes.h"
#include "PlainPeriodMap.h"
#include "engine/OrbitAnalysis.h"
#include "modes/GridSweep.h"
#include "modes/LargestExponents.h"
#include "modes/TruePeriodMap.h"
#include "platform/FloatingPoint.h"
#include "platform/Form.h"

namespace {

using namespace orbitscope;
using bench::InputsOfPlane;

// A plane of the comparison on its threads.
struct ComparedPlane {
    ComparedPlane(std::int64_t plane, std::int64_t threads)
        : inputs(InputsOfPlane(plane)),
          grid(GridOfBoxes(inputs)),
          pool(static_cast<int>(threads)),
          orbit(inputs),
          map(ParametersOf(orbit, 0, 0)),
          start(StartOf(orbit)) {
        run.pool = &pool;
    }

    FormInputs inputs;
    ScanGrid grid;
    WorkerPool pool;
    RunOptions run;
    OrbitInputs orbit;
    MapParameters map;
    MapPoint start;
};

// Each plane's true map, made by the true run and compared by the plain one after it.
std::map<std::int64_t, TruePeriodMap::Codes>& TrueCodes() {
    static std::map<std::int64_t, TruePeriodMap::Codes> codes;
    return codes;
}

void BM_PeriodMapBeside(benchmark::State& state) {
    SetNumericEnvironment();
    const std::int64_t plane = state.range(0);
    ComparedPlane compared(plane, state.range(1));
    auto& [inputs, grid, pool, run, orbit, map, start] = compared;
    const bool plain = state.range(2) == 1;
    if (!plain) {
        const PeriodSearch search = AnalysisChoice{}.Periods();  // as --period-image's
        for (auto _ : state) {
            TrueCodes()[plane] = ScanTruePeriods(map, start, grid, search, run).codes;
        }
    } else {
        PlainPlane shape;
        shape.equation = inputs.equation;
        shape.coefficient = static_cast<double>(map.coefficient);
        shape.start0 = static_cast<double>(start.previous);
        shape.start1 = static_cast<double>(start.current);
        for (const Extended a1 : grid.columns.values) shape.a1.push_back(static_cast<double>(a1));
        for (const Extended a2 : grid.rows.values) shape.a2.push_back(static_cast<double>(a2));
        std::vector<std::uint8_t> codes;
        for (auto _ : state) codes = PlainPeriodMap(shape, {}, run);
        const auto made = TrueCodes().find(plane);
        if (made != TrueCodes().end() && made->second.size() == codes.size()) {
            std::uint64_t same = 0;
            for (std::size_t k = 0; k < codes.size(); ++k) same += codes[k] == made->second[k];
            state.counters["agreeing"] =
                static_cast<double>(same) / static_cast<double>(codes.size());
        }
    }
    state.counters["cells_per_s"] = benchmark::Counter(
        static_cast<double>(grid.PointCount()), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_PeriodMapBeside)
    ->ArgNames({"plane", "threads", "plain"})
    ->Args({0, 7, 0})
    ->Args({0, 7, 1})
    ->Args({1, 7, 0})
    ->Args({1, 7, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

// The true-period map beside the Extended search of every cell one by one, as the map was made
// before its orbits were followed in doubles: the cells whose codes agree, and on standard
// error, for bench/analyses/period_check.py, each cell where they do not. Arguments: the plane
// and the threads.
void BM_PeriodMapAgainstExtended(benchmark::State& state) {
    SetNumericEnvironment();
    ComparedPlane compared(state.range(0), state.range(1));
    auto& [inputs, grid, pool, run, orbit, map, start] = compared;
    const PeriodSearch search = AnalysisChoice{}.Periods();
    GridRaster<std::uint8_t> extended;
    for (auto _ : state) {
        extended = SweepGrid(
            map, grid, run,
            [&](const MapParameters& at, std::uint64_t) {
                return PeriodCodeOf(SearchTrueCycle(at, start, search));
            },
            std::nullopt, kNotComputedCode);
    }
    const TruePeriodMap::Codes codes = ScanTruePeriods(map, start, grid, search, run).codes;
    std::uint64_t same = 0;
    for (std::uint64_t k = 0; k < codes.size(); ++k) {
        if (codes[k] == extended.values[k]) {
            ++same;
            continue;
        }
        std::fprintf(stderr, "disagreeing %d %La %La %La %La %La %d %d\n", map.equation,
                     map.coefficient, start.previous, start.current, grid.A1Of(k), grid.A2Of(k),
                     int{extended.values[k]}, int{codes[k]});
    }
    state.counters["agreeing"] = static_cast<double>(same) / static_cast<double>(codes.size());
    state.counters["disagreeing_cells"] = static_cast<double>(codes.size() - same);
}
BENCHMARK(BM_PeriodMapAgainstExtended)
    ->ArgNames({"plane", "threads"})
    ->Args({0, 7})
    ->Args({1, 7})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

}  // namespace
