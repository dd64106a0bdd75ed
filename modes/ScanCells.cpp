#include "modes/ScanCells.h"

namespace orbitscope {

void FillScanCells(const ScanGrid& grid, std::uint64_t first, std::uint64_t end,
                   std::vector<OrbitCell>& cells) {
    cells.resize(end - first);
    const std::uint64_t columns = grid.columns.values.size();
    if (columns == 0) return;
    // One division for the piece; then the column runs along its row.
    std::uint64_t row = first / columns, column = first % columns;
    for (OrbitCell& cell : cells) {
        CopyBits(cell.a1, grid.columns.values[column]);
        CopyBits(cell.a2, grid.rows.values[row]);
        if (++column == columns) {
            column = 0;
            ++row;
        }
    }
}

}  // namespace orbitscope
