/*
 * Turns raster cells back into plot points by looking up the shared axes and the colour of the
 * verdict.
 */
#include "platform/RasterPiece.h"

#include "platform/Plot.h"

namespace orbitscope {

PlotPoint RasterPiece::PointOf(std::uint64_t cell, std::int8_t verdict) const {
    // Cells run row by row: with 100 columns, cell 205 is column 5 of row 2. The verdict indexes
    // the colours, so it must not be kNoVerdict.
    const std::size_t columns = axes->columns.size();
    return {axes->columns[cell % columns], axes->rows[cell / columns],
            axes->colours[static_cast<std::size_t>(verdict)], verdict};
}

std::vector<PlotPoint> PointsOf(const RasterPiece& piece) {
    std::vector<PlotPoint> points;
    points.reserve(piece.codes.size() + piece.extras.size());
    auto extra = piece.extras.begin();
    for (std::uint64_t cell = piece.firstCell; cell < piece.EndCell(); ++cell) {
        const std::int8_t code = piece.codes[cell - piece.firstCell];
        if (code != PlotPoint::kNoVerdict) points.push_back(piece.PointOf(cell, code));
        // One cursor serves the whole piece, which works only because the extras are sorted by
        // cell.
        for (; extra != piece.extras.end() && extra->cell == cell; ++extra) {
            points.push_back(piece.PointOf(cell, extra->verdict));
        }
    }
    return points;
}

}  // namespace orbitscope
