/*
 * Turns an ascending list of cell indices into a path of rectangles, each one cell high, with cell
 * centres at whole coordinates.
 */
#include "ui/views/MultistableHatch.h"

namespace orbitscope {

QPainterPath HatchPathOf(const std::vector<std::uint64_t>& cells, std::uint64_t columns) {
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    for (std::size_t i = 0; i < cells.size();) {
        const std::uint64_t first = cells[i];
        std::uint64_t last = first;
        // Index 10 follows 9, but in a grid 10 wide it opens the next row, so the row test ends
        // the run there.
        while (++i < cells.size() && cells[i] == last + 1 &&
               cells[i] / columns == first / columns) {
            last = cells[i];
        }
        path.addRect(static_cast<double>(first % columns) - 0.5,
                     static_cast<double>(first / columns) - 0.5,
                     static_cast<double>(last - first + 1), 1);
    }
    return path;
}

}  // namespace orbitscope
