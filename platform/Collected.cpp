/*
 * Reads a collected plot back for whoever wants its points. Raster pieces are expanded first and
 * the kept chunks follow, whichever of the two arrived first.
 */
#include "platform/Collected.h"

namespace orbitscope {

std::vector<PlotPoint> CollectedSeries::Points() const {
    std::vector<PlotPoint> points;
    for (const RasterPiece& piece : raster) {
        const std::vector<PlotPoint> some = PointsOf(piece);
        points.insert(points.end(), some.begin(), some.end());
    }
    for (const PointChunk& chunk : chunks.Chunks()) {
        points.insert(points.end(), chunk.points.begin(), chunk.points.end());
    }
    return points;
}

bool CollectedSeries::HasPoints() const {
    if (chunks.Count() > 0) return true;
    for (const RasterPiece& piece : raster) {
        // A piece can hold nothing but failed cells, so the codes decide, not the piece count.
        for (const std::int8_t code : piece.codes) {
            if (code != PlotPoint::kNoVerdict) return true;
        }
    }
    return false;
}

}  // namespace orbitscope
