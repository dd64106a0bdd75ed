#include "modes/VerdictRaster.h"

#include <algorithm>

#include "modes/GridCells.h"

namespace orbitscope {

VerdictRaster RasterOf(const SweepValues& sweep, std::span<const RasterPiece> pieces) {
    VerdictRaster raster;
    if (pieces.empty()) {
        const ScanGrid grid = GridOf(sweep);
        raster.columns = grid.columns.values.size();
        raster.rows = grid.rows.values.size();
    } else {
        raster.columns = pieces.front().axes->columns.size();
        raster.rows = pieces.front().axes->rows.size();
    }
    raster.cells.assign(raster.columns * raster.rows, VerdictRaster::kNone);
    for (const RasterPiece& piece : pieces) {
        std::copy(piece.codes.begin(), piece.codes.end(),
                  raster.cells.begin() + static_cast<std::ptrdiff_t>(piece.firstCell));
        for (const RasterExtra& extra : piece.extras) raster.cells[extra.cell] = extra.verdict;
    }
    return raster;
}

VerdictRaster RasterOf(const ScanGrid& grid, const PointChunks& points) {
    VerdictRaster raster;
    raster.columns = grid.columns.values.size();
    raster.rows = grid.rows.values.size();
    raster.cells.assign(grid.PointCount(), VerdictRaster::kNone);
    const std::vector<std::uint64_t> cells = CellOfEachPoint(grid, points);
    for (std::size_t i = 0; i < cells.size(); ++i) raster.cells[cells[i]] = points.Point(i).verdict;
    return raster;
}

}  // namespace orbitscope
