/*
 * Recomputes a region scan's grid from its sweep and maps between cell numbers and coordinates. A
 * cell number runs along a1 first, so both directions must use the same grid.
 */
#include "modes/GridCells.h"

#include "modes/ScanRaster.h"
#include "platform/Errors.h"

namespace orbitscope {

namespace {
constexpr const char* kOffTheGrid = "Точка вне сетки перебора: её клетка не найдена";
}  // namespace

std::vector<std::uint64_t> CellOfEachPoint(const ScanGrid& grid, const PointChunks& points) {
    const std::shared_ptr<const RasterAxes> axes = RasterAxesOf(grid);
    const std::vector<double>&a1 = axes->columns, &a2 = axes->rows;
    const std::uint64_t columns = a1.size(), total = grid.PointCount();
    std::vector<std::uint64_t> cells;
    cells.reserve(points.Count());
    std::uint64_t cell = 0;
    for (const PointChunk& chunk : points.Chunks()) {
        for (const PlotPoint& point : chunk.points) {
            // The match is exact, on doubles, and `cell` stays put after it, so a second point of
            // one cell finds it again; a point out of grid order runs to the end and raises. With
            // 3 columns, cell 4 is a1[1], a2[1].
            while (cell < total &&
                   (a1[cell % columns] != point.x || a2[cell / columns] != point.y)) {
                ++cell;
            }
            if (cell == total) throw Exception(kOffTheGrid);
            cells.push_back(cell);
        }
    }
    return cells;
}

ScanGrid GridOf(const SweepValues& sweep) {
    return {WalkAxis(sweep.A2From, sweep.A2To, sweep.Step),
            WalkAxis(sweep.A1From, sweep.A1To, sweep.Step)};
}

CellParameters ParametersOfCell(const SweepValues& sweep, std::uint64_t cell) {
    const ScanGrid grid = GridOf(sweep);
    if (cell >= grid.PointCount()) throw Exception(kOffTheGrid);
    return {grid.A1Of(cell), grid.A2Of(cell)};
}

}  // namespace orbitscope
