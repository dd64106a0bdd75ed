#include "modes/ScanCells.h"

#include <cstring>

namespace orbitscope {

namespace {

// As bytes: the x87 unit's 80-bit loads and stores are slow.
void CopyValue(Extended& to, const Extended& from) {
    std::memcpy(&to, &from, sizeof(Extended));
}

}  // namespace

void FillScanCells(const ScanGrid& grid, std::uint64_t first, std::uint64_t end,
                   std::vector<OrbitCell>& cells) {
    cells.resize(end - first);
    const std::uint64_t columns = grid.columns.values.size();
    if (columns == 0) return;
    // One division for the piece; then the column runs along its row.
    std::uint64_t row = first / columns, column = first % columns;
    for (OrbitCell& cell : cells) {
        CopyValue(cell.a1, grid.columns.values[column]);
        CopyValue(cell.a2, grid.rows.values[row]);
        if (++column == columns) {
            column = 0;
            ++row;
        }
    }
}

}  // namespace orbitscope
