/*
 * Links Python callers to the region scan. Box texts and index ranges become a tile of the full
 * grid with its run settings, and axes and verdicts go back as NumPy arrays. Ranges are checked
 * against the full grid before the tile is cut.
 */
#include "python/Arrays.h"

#include <algorithm>
#include <stdexcept>

#include "modes/LargestExponents.h"
#include "modes/ScanRaster.h"
#include "modes/StartCommand.h"
#include "output/PeriodMapPng.h"

namespace orbitscope {

namespace {

SweepAxis Slice(const SweepAxis& axis, const IndexRange& range, const char* what) {
    // The two tests together also bound begin; an empty range such as 4:4 passes.
    if (range.begin > range.end || range.end > axis.values.size()) {
        throw std::out_of_range(std::string(what) + " " + std::to_string(range.begin) + ":" +
                                std::to_string(range.end) + " outside the grid's " +
                                std::to_string(axis.values.size()));
    }
    const auto first = axis.values.begin() + static_cast<std::ptrdiff_t>(range.begin);
    // The values are copied from the full axis, not recomputed, so a tile's coordinates equal
    // those of the whole grid. The axis end stays that of the full axis.
    return {{first, first + static_cast<std::ptrdiff_t>(range.Size())}, axis.end};
}

}  // namespace

ScanGrid TileOf(const ScanGrid& whole, const GridTile& tile) {
    return {Slice(whole.rows, tile.rows, "rows"), Slice(whole.columns, tile.columns, "columns")};
}

ScanGrid TileOfInputs(const FormInputs& inputs, IndexPair rows, IndexPair columns) {
    ComputationState state;
    ConvertBoxes(state, inputs);
    return TileOf(GridOfBoxes(inputs), TileFrom(rows, columns));
}

GridTileRun::GridTileRun(const BoxTexts& texts, int equation, IndexPair rows, IndexPair columns,
                         std::optional<int> threads, const std::atomic<bool>* stop) {
    const FormInputs inputs = FormInputsOf(texts, equation, kSolutionRegion);
    grid = TileOfInputs(inputs, rows, columns);
    OrbitInputs orbit(inputs);
    map = ParametersOf(orbit, 0, 0);
    start = StartOf(orbit);
    run.threads = ThreadsOf(threads);
    // Only the pointer is handed on, so the caller's flag has to outlive the run.
    run.stopRequested = stop;
}

std::vector<pybind11::ssize_t> ShapeOf(const ScanGrid& grid) {
    // Rows come first, matching cells stored row by row.
    return {static_cast<pybind11::ssize_t>(grid.rows.values.size()),
            static_cast<pybind11::ssize_t>(grid.columns.values.size())};
}

pybind11::tuple AxesOf(const ScanGrid& grid) {
    const std::shared_ptr<const RasterAxes> axes = RasterAxesOf(grid);
    const auto array = [](const std::vector<double>& values) {
        // Given no owner object, array_t copies the values, so the arrays outlive the local axes.
        return pybind11::array_t<double>(static_cast<pybind11::ssize_t>(values.size()),
                                         values.data());
    };
    return pybind11::make_tuple(array(axes->columns), array(axes->rows));
}

pybind11::tuple PeriodMapOf(const VerdictRaster& raster, const std::string& sha256) {
    std::vector<std::uint8_t> indices(raster.cells.size());
    const std::uint64_t columns = raster.columns;
    for (std::uint64_t row = 0; row < raster.rows; ++row) {
        // Raster rows run upward while the output starts with the top row, so the order is
        // reversed. With 3 rows of 4 columns, output row 0 reads from offset 8 and row 2 from
        // offset 0.
        const std::int8_t* from = raster.cells.data() + ((raster.rows - 1 - row) * columns);
        std::uint8_t* to = indices.data() + (row * columns);
        for (std::uint64_t column = 0; column < columns; ++column) {
            // A negative code means no verdict and cannot serve as an unsigned index, so it gets
            // one of its own; other codes are kept as they are.
            to[column] =
                from[column] < 0 ? kNoVerdictIndex : static_cast<std::uint8_t>(from[column]);
        }
    }
    // The hash is passed through as given, not computed from the indices.
    return pybind11::make_tuple(
        ArrayOf<std::uint8_t>(std::move(indices), {static_cast<pybind11::ssize_t>(raster.rows),
                                                   static_cast<pybind11::ssize_t>(raster.columns)}),
        sha256);
}

}  // namespace orbitscope
