#include "platform/Collected.h"

namespace orbitscope {

std::vector<PlotPoint> CollectedSeries::Points() const {
    std::vector<PlotPoint> points;
    points.reserve(chunks.Count());
    for (const PointChunk& chunk : chunks.Chunks()) {
        points.insert(points.end(), chunk.points.begin(), chunk.points.end());
    }
    return points;
}

}  // namespace orbitscope
