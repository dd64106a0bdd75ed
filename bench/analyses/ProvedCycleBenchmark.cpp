// The true-period map with and without the proof of each cell's cycle, side by side on the
// planes the proofs are judged on: control equation 2's shrimps (a1 in -0,3...0,7, a2 in
// -2,1...-1,3, a11 = 1, step 0,002, 200,000 cells) and control equation 1's square (a1 in -4...0,
// a2 in 0...4, step 0,004, 10^6 cells), on four threads. The proved map counts its periodic and
// proved cells, and those of the cells whose neighbours within three cells all share their period:
// away from the bifurcation curves, where a cycle's multiplier is near the unit circle.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "BenchPlanes.h"
#include "modes/LargestExponents.h"
#include "modes/ProvedCycleMap.h"
#include "platform/FloatingPoint.h"
#include "platform/Form.h"

namespace {

using namespace orbitscope;
using bench::InputsOfPlane;

constexpr int kThreads = 4;
constexpr std::int64_t kNeighbourhood = 3;

// Whether every cell within kNeighbourhood of (column, row) has its period.
bool AwayFromBoundaries(const TruePeriodMap& map, std::int64_t column, std::int64_t row) {
    const auto columns = static_cast<std::int64_t>(map.columns);
    const auto rows = static_cast<std::int64_t>(map.rows);
    const std::uint8_t code = map.codes[static_cast<std::size_t>((row * columns) + column)];
    for (std::int64_t r = row - kNeighbourhood; r <= row + kNeighbourhood; ++r) {
        for (std::int64_t c = column - kNeighbourhood; c <= column + kNeighbourhood; ++c) {
            if (r < 0 || c < 0 || r >= rows || c >= columns) return false;
            if (map.codes[static_cast<std::size_t>((r * columns) + c)] != code) return false;
        }
    }
    return true;
}

// Arguments: the plane (BenchPlanes.h: 0 the square, 2 the shrimps), and 1 to prove the cycles.
void BM_ProvedCycleMap(benchmark::State& state) {
    SetNumericEnvironment();
    const FormInputs inputs = InputsOfPlane(state.range(0));
    const bool certify = state.range(1) != 0;
    OrbitInputs orbit(inputs);
    const ScanGrid grid = GridOfBoxes(inputs);
    WorkerPool pool(kThreads);
    RunOptions run;
    run.pool = &pool;
    const MapParameters map = ParametersOf(orbit, 0, 0);
    const PeriodSearch search{1000, kLongestTruePeriod, kDefaultPeriodBudget};
    ProvedCycleMap made;
    for (auto _ : state) {
        if (certify) {
            made = ScanProvedCycles(map, StartOf(orbit), grid, search, run);
        } else {
            made.periods = ScanTruePeriods(map, StartOf(orbit), grid, search, run);
        }
    }
    state.counters["cells"] = static_cast<double>(grid.PointCount());
    if (!certify) return;
    std::uint64_t away = 0, awayProved = 0;
    for (std::int64_t row = 0; row < static_cast<std::int64_t>(grid.rows.values.size()); ++row) {
        for (std::int64_t column = 0; column < static_cast<std::int64_t>(made.periods.columns);
             ++column) {
            const std::size_t cell = static_cast<std::size_t>(
                (row * static_cast<std::int64_t>(made.periods.columns)) + column);
            if (made.proofs[cell] == kNoCycleProofCode) continue;
            if (!AwayFromBoundaries(made.periods, column, row)) continue;
            ++away;
            if (made.proofs[cell] >= kAttractingCode) ++awayProved;
        }
    }
    const ProofCounts counts = CountProofs(made.proofs);
    state.counters["periodic"] = static_cast<double>(counts.periodic);
    state.counters["proved"] = static_cast<double>(counts.proved);
    state.counters["away"] = static_cast<double>(away);
    state.counters["away_proved"] = static_cast<double>(awayProved);
}
BENCHMARK(BM_ProvedCycleMap)
    ->Args({2, 0})
    ->Args({2, 1})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

}  // namespace
