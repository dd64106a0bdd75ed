// Where the cells of a region scan's grid lie on the chart: the centre of the first, the step
// and the counts along each axis. A cell's own coordinates are its column and row, its centre
// at whole numbers; the views draw in them and the chart's axes map them to pixels.
#pragma once

#include <QRectF>
#include <QTransform>

#include <cstdint>
#include <optional>

#include "modes/ScanGrid.h"

class QCPAxis;

namespace orbitscope {

struct CellFrame {
    double a1 = 0, a2 = 0;  // the first cell's centre
    double step = 0;
    std::uint64_t columns = 0, rows = 0;

    static CellFrame Of(const ScanGrid& grid, Extended step);
    std::uint64_t Count() const { return columns * rows; }
    // The cell whose square holds (a1, a2), in grid order; none off the grid.
    std::optional<std::uint64_t> CellAt(double x, double y) const;
    // Cell coordinates to the pixels of the chart whose axes are `x` and `y`.
    QTransform ToPixels(const QCPAxis& x, const QCPAxis& y) const;
    // The whole grid in cell coordinates, the cells' squares edge to edge.
    QRectF Extent() const;
};

}  // namespace orbitscope
