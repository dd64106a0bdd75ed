#include "modes/VerdictRaster.h"

#include "modes/GridCells.h"

namespace orbitscope {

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
