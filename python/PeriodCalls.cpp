// The true periods and the regimes over a region scan's grid, or a rectangle of it: the codes
// the batch tool's --period-image and --regime-image write, in grid order (the lowest row
// first).
#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include <limits>

#include "engine/Regime.h"
#include "modes/ProvedCycleMap.h"
#include "modes/RegimeMap.h"
#include "modes/TruePeriodMap.h"
#include "python/Arrays.h"
#include "python/Calls.h"
#include "python/Inputs.h"
#include "python/Released.h"

namespace orbitscope {

namespace {

namespace py = pybind11;

// The period codes and, when `certify`, each cell's cycle proved: the proof codes and the counts
// of periodic and proved cells; None for them otherwise. Then the late cells and the axes.
py::tuple PeriodsTile(const BoxTexts& texts, int equation, IndexPair rows, IndexPair columns,
                      unsigned longest, std::uint64_t budget, unsigned transient, bool certify,
                      std::optional<int> threads) {
    struct Made {
        ScanGrid grid;
        ProvedCycleMap proved;
    };
    Made made = RunReleased([&](const std::atomic<bool>* stop) {
        const GridTileRun tile(texts, equation, rows, columns, threads, stop);
        const PeriodSearch search{transient, longest, budget};
        if (certify) {
            return Made{tile.grid,
                        ScanProvedCycles(tile.map, tile.start, tile.grid, search, tile.run)};
        }
        return Made{tile.grid,
                    {ScanTruePeriods(tile.map, tile.start, tile.grid, search, tile.run), {}}};
    });
    const std::uint64_t late = made.proved.periods.late;
    const std::vector<py::ssize_t> shape = ShapeOf(made.grid);
    py::object proofs = py::none(), periodic = py::none(), proved = py::none();
    if (certify) {
        const ProofCounts counts = CountProofs(made.proved.proofs);
        periodic = py::int_(counts.periodic);
        proved = py::int_(counts.proved);
        proofs = ArrayOf<std::uint8_t>(std::move(made.proved.proofs), shape);
    }
    return py::make_tuple(ArrayOf<std::uint8_t>(std::move(made.proved.periods.codes), shape),
                          proofs, late, periodic, proved, AxesOf(made.grid));
}

// Works as PeriodsTile does, with a second array for the rotation numbers, which are widened from
// float to double on the worker thread.
py::tuple RegimesTile(const BoxTexts& texts, int equation, IndexPair rows, IndexPair columns,
                      unsigned transient, unsigned length, unsigned longest, std::uint64_t budget,
                      std::optional<int> threads) {
    struct Made {
        ScanGrid grid;
        RegimeMap regimes;
        std::vector<double> rotations;
    };
    Made made = RunReleased([&](const std::atomic<bool>* stop) {
        const GridTileRun tile(texts, equation, rows, columns, threads, stop);
        // The rotations start empty because they are derived from the finished regime map, in the
        // loop below.
        Made m{tile.grid,
               ScanRegimes(tile.map, tile.start, tile.grid, {transient, length, longest, budget},
                           tile.run),
               {}};
        // NaN where a cell has no rotation number, as the other arrays mark "none".
        m.rotations.reserve(m.regimes.rotations.size());
        // One value is pushed for each stored rotation, in the same order, so an index means the
        // same cell in the codes and in the rotations. The array made of them takes the grid's
        // shape unchecked, so their number must be its cell count.
        for (const float rotation : m.regimes.rotations) {
            // A negative number marks a missing rotation, while zero is a real one: -1 becomes
            // NaN, 0 stays 0 and 0.25 stays 0.25, since widening a float to double is exact.
            m.rotations.push_back(rotation < 0 ? std::numeric_limits<double>::quiet_NaN()
                                               : static_cast<double>(rotation));
        }
        return m;
    });
    // The arguments may be evaluated in any order; that does no harm, as each move takes a
    // different member and the grid is only read.
    return py::make_tuple(ArrayOf<std::uint8_t>(std::move(made.regimes.codes), ShapeOf(made.grid)),
                          ArrayOf<double>(std::move(made.rotations), ShapeOf(made.grid)),
                          AxesOf(made.grid));
}

}  // namespace

void AddPeriodCalls(py::module_& module) {
    std::vector<std::string> regimes;
    for (const RegimeEntry& entry : kRegimes) regimes.emplace_back(entry.batchName);
    module.attr("REGIMES") = regimes;  // by code, as the CSV's regime column names them
    module.attr("NO_PERIOD") = kNoPeriodCode;
    module.attr("DIVERGES") = kDivergesCode;
    module.attr("LONGEST_PERIOD") = kLongestTruePeriod;
    module.attr("PERIOD_BUDGET") = kDefaultPeriodBudget;
    module.def("periods_tile", &PeriodsTile, py::arg("texts"), py::arg("equation"), py::arg("rows"),
               py::arg("columns"), py::arg("max_period"), py::arg("budget"), py::arg("transient"),
               py::arg("certify"), py::arg("threads"));
    // A cell's proof code, as the certified map codes it.
    module.attr("NO_CYCLE") = kNoCycleProofCode;
    module.attr("UNPROVED") = kUnprovedCode;
    module.attr("ATTRACTING") = kAttractingCode;
    module.attr("SADDLE") = kSaddleCode;
    module.attr("REPELLING") = kRepellingCode;
    module.def("regimes_tile", &RegimesTile, py::arg("texts"), py::arg("equation"), py::arg("rows"),
               py::arg("columns"), py::arg("transient"), py::arg("length"), py::arg("max_period"),
               py::arg("budget"), py::arg("threads"));
}

}  // namespace orbitscope
