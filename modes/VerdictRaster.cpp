/*
 * Builds the verdict picture by two routes. Pieces are gathered in parallel: the cells are cut
 * into stretches, and Gather fills each from the pieces that overlap it, so no two workers write
 * the same cell. Points are placed one after another over a raster already filled with kNone.
 */
#include "modes/VerdictRaster.h"

#include <algorithm>

#include "modes/GridCells.h"
#include "modes/SpreadCells.h"

namespace orbitscope {

namespace {

// Cells a thread gathers at a time.
constexpr std::uint64_t kStretchCells = std::uint64_t{1} << 20;

// Writes cells [begin, end) from the pieces, which lie in grid order without overlapping, and
// none where they do not reach.
void Gather(std::int8_t* cells, std::uint64_t begin, std::uint64_t end,
            std::span<const RasterPiece> pieces) {
    // The binary search skips pieces that end at or before `begin`; it relies on the pieces lying
    // in grid order.
    auto piece = std::partition_point(pieces.begin(), pieces.end(), [begin](const RasterPiece& p) {
        return p.EndCell() <= begin;
    });
    std::uint64_t done = begin;
    for (; piece != pieces.end() && piece->firstCell < end; ++piece) {
        const std::uint64_t from = std::max(begin, piece->firstCell);
        const std::uint64_t to = std::min(end, piece->EndCell());
        // The cells start uninitialised, so a gap before a piece must be written too: with `done`
        // at 0 and a piece from cell 5, cells 0 to 4 become kNone.
        if (from > done) std::fill(cells + done, cells + from, VerdictRaster::kNone);
        // A piece may begin in an earlier stretch: one from cell 100 entered at cell 130 is read
        // from its code 30.
        const auto first =
            piece->codes.begin() + static_cast<std::ptrdiff_t>(from - piece->firstCell);
        std::copy(first, first + static_cast<std::ptrdiff_t>(to - from), cells + from);
        // Extras go in after the copy, which would otherwise overwrite them. Those outside [from,
        // to) are left to the stretch that holds their cell.
        for (const RasterExtra& extra : piece->extras) {
            if (extra.cell >= from && extra.cell < to) cells[extra.cell] = extra.verdict;
        }
        done = std::max(done, to);
    }
    if (done < end) std::fill(cells + done, cells + end, VerdictRaster::kNone);
}

}  // namespace

VerdictRaster RasterOf(const SweepValues& sweep, std::span<const RasterPiece> pieces,
                       WorkerPool* pool) {
    VerdictRaster raster;
    if (pieces.empty()) {
        const ScanGrid grid = GridOf(sweep);
        raster.columns = grid.columns.values.size();
        raster.rows = grid.rows.values.size();
    } else {
        raster.columns = pieces.front().axes->columns.size();
        raster.rows = pieces.front().axes->rows.size();
    }
    const std::uint64_t total = raster.columns * raster.rows;
    raster.cells.resize(total);
    RunOptions run;
    run.pool = pool;
    // Rounded up so a partial last stretch counts: 2,500,000 cells make 3 stretches, the last cut
    // short at the total. An empty grid makes none.
    SpreadCells((total + kStretchCells - 1) / kStretchCells, run, [&](std::uint64_t stretch) {
        const std::uint64_t begin = stretch * kStretchCells;
        Gather(raster.cells.data(), begin, std::min(total, begin + kStretchCells), pieces);
    });
    return raster;
}

VerdictRaster RasterOf(const ScanGrid& grid, const PointChunks& points) {
    VerdictRaster raster;
    raster.columns = grid.columns.values.size();
    raster.rows = grid.rows.values.size();
    raster.cells.assign(grid.PointCount(), VerdictRaster::kNone);
    const std::vector<std::uint64_t> cells = CellOfEachPoint(grid, points);
    // Points are taken in drawing order, so a later one replaces an earlier one in the same cell.
    for (std::size_t i = 0; i < cells.size(); ++i) raster.cells[cells[i]] = points.Point(i).verdict;
    return raster;
}

}  // namespace orbitscope
