/*
 * Ties a region scan's grid to the chart: a frame built from the grid turns a chart point into a
 * cell index, and cell coordinates into pixels for drawing.
 */
#include "ui/views/CellFrame.h"

#include <qcustomplot.h>

#include <cmath>

#include "platform/FloatingPoint.h"

namespace orbitscope {

CellFrame CellFrame::Of(const ScanGrid& grid, Extended step) {
    CellFrame frame;
    frame.columns = grid.columns.values.size();
    frame.rows = grid.rows.values.size();
    // An empty axis has no front() to read, so the centre and step stay 0.
    if (frame.Count() == 0) return frame;
    frame.a1 = NarrowToDouble(grid.columns.values.front());
    frame.a2 = NarrowToDouble(grid.rows.values.front());
    frame.step = NarrowToDouble(step);
    return frame;
}

std::optional<std::uint64_t> CellFrame::CellAt(double x, double y) const {
    if (Count() == 0 || !(step > 0)) return std::nullopt;
    const double column = std::round((x - a1) / step);
    const double row = std::round((y - a2) / step);
    // Checked as doubles before the casts, and negated so that a NaN is refused too. With 10
    // columns, a1 = a2 = 0 and step 0.5, the point (0.7, 1.1) rounds to column 1, row 2: cell 21.
    if (!(column >= 0 && column < static_cast<double>(columns) && row >= 0 &&
          row < static_cast<double>(rows))) {
        return std::nullopt;
    }
    return static_cast<std::uint64_t>(row) * columns + static_cast<std::uint64_t>(column);
}

QTransform CellFrame::ToPixels(const QCPAxis& x, const QCPAxis& y) const {
    const double x0 = x.coordToPixel(a1), y0 = y.coordToPixel(a2);
    return {x.coordToPixel(a1 + step) - x0, 0, 0, y.coordToPixel(a2 + step) - y0, x0, y0};
}

QRectF CellFrame::Extent() const {
    return {-0.5, -0.5, static_cast<double>(columns), static_cast<double>(rows)};
}

}  // namespace orbitscope
