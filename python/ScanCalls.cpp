// The region scan from Python: the whole grid as the batch tool runs it, or a rectangle of it
// with the whole grid's sums, and the period map joined from such rectangles.
#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include "modes/GridCells.h"
#include "modes/LargestExponents.h"
#include "modes/RunSetup.h"
#include "modes/ScanRegion.h"
#include "modes/StartCommand.h"
#include "modes/VerdictRaster.h"
#include "output/RasterDigest.h"
#include "python/Arrays.h"
#include "python/Calls.h"
#include "python/Inputs.h"
#include "python/Released.h"

namespace orbitscope {

namespace {

namespace py = pybind11;

struct ScanMade {
    VerdictRaster raster;
    std::string sha256;
    ScanGrid grid;
};

// Start in the region mode, its raster hashed as the pieces come, as the batch tool's --image.
py::tuple Scan(const BoxTexts& texts, int equation, std::optional<int> threads) {
    const FormInputs inputs = FormInputsOf(texts, equation, kSolutionRegion);
    ScanMade made = RunReleased([&](const std::atomic<bool>* stop) {
        RunSetup setup(inputs, ThreadsOf(threads), stop);
        RasterDigest digest;
        DigestingSeries series(setup.collected.series, digest);
        RunStart(setup.state, Form{inputs, setup.collected.memo, series}, setup.run);
        ScanMade scan;
        scan.raster = RasterOf(setup.state.sweep, setup.collected.series.raster, setup.run.pool);
        std::vector<RasterPiece>().swap(setup.collected.series.raster);
        const std::optional<std::string> hash = digest.Finish(scan.raster.cells.size());
        scan.sha256 = hash ? *hash : RasterHash(scan.raster);
        scan.grid = GridOf(setup.state.sweep);
        return scan;
    });
    return py::make_tuple(PeriodMapOf(made.raster, made.sha256), AxesOf(made.grid));
}

// The grid a scan of the boxes walks, refused as the scan refuses it, its boxes converted in
// Start's order so that a bad text is named as Start names it.
ScanGrid GridOfInputs(const FormInputs& inputs) {
    ComputationState state;
    ConvertBoxes(state, inputs);
    return GridOfBoxes(inputs);
}

py::tuple GridShape(const BoxTexts& texts, int equation) {
    const FormInputs inputs = FormInputsOf(texts, equation, kSolutionRegion);
    const ScanGrid grid =
        RunReleased([&](const std::atomic<bool>*) { return GridOfInputs(inputs); });
    return py::make_tuple(grid.rows.values.size(), grid.columns.values.size());
}

// The verdict codes of a rectangle of the grid, in grid order (its lowest row first), -1 for
// none, and its axes.
py::tuple ScanTile(const BoxTexts& texts, int equation, IndexPair rows, IndexPair columns,
                   std::optional<int> threads) {
    const FormInputs inputs = FormInputsOf(texts, equation, kSolutionRegion);
    ScanMade made = RunReleased([&](const std::atomic<bool>* stop) {
        RunSetup setup(inputs, ThreadsOf(threads), stop);
        ConvertBoxes(setup.state, inputs);
        ScanMade tile;
        tile.grid = TileOf(GridOfBoxes(inputs), TileFrom(rows, columns));
        tile.raster.rows = tile.grid.rows.values.size();
        tile.raster.columns = tile.grid.columns.values.size();
        if (tile.grid.PointCount() == 0) return tile;
        ScanCells(setup.state.engine, tile.grid, setup.collected.FormOf(inputs), setup.run);
        tile.raster = RasterOf(setup.state.sweep, setup.collected.series.raster, setup.run.pool);
        return tile;
    });
    const auto shape = std::vector<py::ssize_t>{static_cast<py::ssize_t>(made.raster.rows),
                                                static_cast<py::ssize_t>(made.raster.columns)};
    return py::make_tuple(ArrayOf<std::int8_t>(std::move(made.raster.cells), shape),
                          AxesOf(made.grid));
}

// Tiles' codes joined into the whole grid's, as the single scan's period map.
py::tuple PeriodMapOfCodes(const py::array_t<std::int8_t, py::array::c_style>& codes) {
    if (codes.ndim() != 2) throw std::invalid_argument("codes: a two-dimensional array");
    VerdictRaster raster;
    raster.rows = static_cast<std::uint64_t>(codes.shape(0));
    raster.columns = static_cast<std::uint64_t>(codes.shape(1));
    raster.cells.assign(codes.data(), codes.data() + codes.size());
    const std::string sha256 = RasterHash(raster);
    return PeriodMapOf(raster, sha256);
}

}  // namespace

void AddScanCalls(py::module_& module) {
    module.def("scan", &Scan, py::arg("texts"), py::arg("equation"), py::arg("threads"));
    module.def("grid_shape", &GridShape, py::arg("texts"), py::arg("equation"));
    module.def("scan_tile", &ScanTile, py::arg("texts"), py::arg("equation"), py::arg("rows"),
               py::arg("columns"), py::arg("threads"));
    module.def("period_map", &PeriodMapOfCodes, py::arg("codes"));
}

}  // namespace orbitscope
