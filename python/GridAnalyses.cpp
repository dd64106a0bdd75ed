// The analyses over a region scan's grid, or a rectangle of it: each cell's orbit at the whole
// grid's sums, arrays in grid order (the lowest row first).
#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include <cmath>
#include <limits>

#include "modes/ExponentsMap.h"
#include "modes/MultistabilityMap.h"
#include "platform/BoxText.h"
#include "python/Arrays.h"
#include "python/Calls.h"
#include "python/Inputs.h"
#include "python/Released.h"

namespace orbitscope {

namespace {

namespace py = pybind11;

// An exponent as the arrays hold it: NaN where there is none, −∞ as -inf.
double ValueOf(const Exponent& exponent, bool diverges) {
    // Divergence is tested first, so a cell flagged as diverging gives NaN whatever its exponent
    // holds, even with minusInfinity set.
    if (diverges) return std::numeric_limits<double>::quiet_NaN();
    if (exponent.minusInfinity) return -std::numeric_limits<double>::infinity();
    return static_cast<double>(exponent.value);
}

// What the worker thread hands back: plain C++ vectors, since no Python object may be made while
// the GIL is released. Both follow the order of the scan's values, so index i is the same cell in
// each.
struct Exponents {
    ScanGrid grid;
    std::vector<double> largest, smallest;
};

// The scan and the narrowing to double run inside RunReleased; the numpy arrays are built only
// after it returns, when the calling thread holds the GIL again.
py::tuple LyapunovTile(const BoxTexts& texts, int equation, IndexPair rows, IndexPair columns,
                       unsigned transient, unsigned length, std::optional<int> threads) {
    Exponents made = RunReleased([&](const std::atomic<bool>* stop) {
        // Built inside the callback, so an exception from it is caught on the worker and rethrown
        // on the calling thread.
        const GridTileRun tile(texts, equation, rows, columns, threads, stop);
        const GridRaster<LyapunovExponents> found =
            ScanExponents(tile.map, tile.start, tile.grid, {transient, length}, tile.run);
        Exponents exponents{tile.grid, {}, {}};
        exponents.largest.reserve(found.values.size());
        exponents.smallest.reserve(found.values.size());
        for (const LyapunovExponents& cell : found.values) {
            // Both exponents share the cell's one flag, so a diverging cell is NaN in both arrays.
            exponents.largest.push_back(ValueOf(cell.largest, cell.diverges));
            exponents.smallest.push_back(ValueOf(cell.smallest, cell.diverges));
        }
        return exponents;
    });
    const std::vector<py::ssize_t> shape = ShapeOf(made.grid);
    return py::make_tuple(ArrayOf<double>(std::move(made.largest), shape),
                          ArrayOf<double>(std::move(made.smallest), shape), AxesOf(made.grid));
}

struct Counted {
    ScanGrid grid;
    std::vector<std::uint32_t> attractors;
};

py::tuple MultistabilityTile(const BoxTexts& texts, int equation, IndexPair rows, IndexPair columns,
                             unsigned side, const std::string& radius, unsigned transient,
                             std::optional<int> threads) {
    Counted made = RunReleased([&](const std::atomic<bool>* stop) {
        // Comes before the tile is built, so a side refused here costs no scan.
        RequireLatticeSide(side);
        const GridTileRun tile(texts, equation, rows, columns, threads, stop);
        Counted counted;
        counted.grid = tile.grid;
        MultistabilityOptions lattice;
        lattice.side = side;
        lattice.radius = BoxToFloat(radius, std::nullopt);
        // Written as a negated comparison so that NaN is refused too: NaN > 0 is false, while a
        // test for <= 0 would let NaN through. "0" and "-1" are refused as well, and the message
        // quotes the text as given.
        if (!(lattice.radius > 0)) {
            throw std::invalid_argument("radius: a number above zero, not " + radius);
        }
        lattice.attractors.transient = transient;
        const MultistabilityMap map =
            ScanMultistability(tile.map, tile.start, counted.grid, lattice, tile.run);
        counted.attractors.reserve(map.cells.size());
        for (const Coexisting& cell : map.cells) {
            // Only the count is kept: a cell with two coexisting attractors gives 2, one with an
            // empty list 0.
            counted.attractors.push_back(static_cast<std::uint32_t>(cell.attractors.size()));
        }
        return counted;
    });
    // Only the attractors member is moved from; the grid stays whole for ShapeOf and AxesOf, in
    // whatever order the arguments are evaluated.
    return py::make_tuple(ArrayOf<std::uint32_t>(std::move(made.attractors), ShapeOf(made.grid)),
                          AxesOf(made.grid));
}

}  // namespace

// No argument has a default here, so the caller passes threads each time; None arrives as an empty
// optional through pybind11/stl.h.
void AddGridAnalyses(py::module_& module) {
    module.def("lyapunov_tile", &LyapunovTile, py::arg("texts"), py::arg("equation"),
               py::arg("rows"), py::arg("columns"), py::arg("transient"), py::arg("length"),
               py::arg("threads"));
    module.def("multistability_tile", &MultistabilityTile, py::arg("texts"), py::arg("equation"),
               py::arg("rows"), py::arg("columns"), py::arg("side"), py::arg("radius"),
               py::arg("transient"), py::arg("threads"));
}

}  // namespace orbitscope
