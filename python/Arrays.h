// NumPy arrays of what the computation made, taking over its vectors instead of copying them,
// and the grid conventions the module's arrays share.
#pragma once

#include <pybind11/numpy.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/MapOrbit.h"
#include "modes/RunOptions.h"
#include "modes/ScanGrid.h"
#include "modes/VerdictRaster.h"
#include "platform/Form.h"
#include "python/Inputs.h"

namespace orbitscope {

// `values` as an array of `shape`, row-major; the array owns them.
template <class T, class Vector>
pybind11::array_t<T> ArrayOf(Vector&& values, std::vector<pybind11::ssize_t> shape) {
    auto* kept = new std::decay_t<Vector>(std::forward<Vector>(values));
    pybind11::capsule owner(kept, [](void* p) { delete static_cast<std::decay_t<Vector>*>(p); });
    return pybind11::array_t<T>(std::move(shape), reinterpret_cast<const T*>(kept->data()), owner);
}

// Rows and columns of a grid, each a half-open range of indices of the whole grid's.
struct IndexRange {
    std::uint64_t begin = 0, end = 0;
    std::uint64_t Size() const { return end - begin; }
};
struct GridTile {
    IndexRange rows, columns;
};

// A tile as Python gives it: (begin, end) of the rows and of the columns.
using IndexPair = std::pair<std::uint64_t, std::uint64_t>;
inline GridTile TileFrom(IndexPair rows, IndexPair columns) {
    return {{rows.first, rows.second}, {columns.first, columns.second}};
}

// The cells of `tile` with the whole grid's sums. Raises std::out_of_range for a tile that is
// not within the grid.
ScanGrid TileOf(const ScanGrid& whole, const GridTile& tile);

// The rectangle `rows` by `columns` of the scan's grid, the boxes converted as Start converts
// them (so their errors are Start's).
ScanGrid TileOfInputs(const FormInputs& inputs, IndexPair rows, IndexPair columns);

// (rows, columns) of an array over `grid`.
std::vector<pybind11::ssize_t> ShapeOf(const ScanGrid& grid);

// A rectangle of the grid and what its cells' orbits share: the equation's parameters, the
// start values, and the run's threads and stop.
struct GridTileRun {
    MapParameters map;
    MapPoint start;
    ScanGrid grid;
    RunOptions run;

    GridTileRun(const BoxTexts& texts, int equation, IndexPair rows, IndexPair columns,
                std::optional<int> threads, const std::atomic<bool>* stop);
};

// The plotted doubles of a grid's columns and of its rows, upward: (a1, a2).
pybind11::tuple AxesOf(const ScanGrid& grid);

// A period map as the PNG has it: the verdict codes as palette indices, row by row from the
// top, and the SHA-256 of the raster in grid order, as its text chunk keeps it.
pybind11::tuple PeriodMapOf(const VerdictRaster& raster, const std::string& sha256);

}  // namespace orbitscope
