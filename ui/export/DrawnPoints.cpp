/*
 * Copies the series' points into a shared vector, then wraps it with a span over its storage,
 * which any later growth could leave dangling.
 */
#include "ui/export/DrawnPoints.h"

#include <memory>
#include <vector>

#include "ui/chart/PointSeries.h"

namespace orbitscope {

PointChunks DrawnPoints(const TPointSeries& series) {
    auto points = std::make_shared<std::vector<PlotPoint>>();
    points->reserve(series.Count());
    for (std::size_t i = 0; i < series.Count(); ++i) points->push_back(series.Point(i));
    PointChunks chunks;
    chunks.Add(PointChunk{points, std::span<const PlotPoint>(*points)});
    return chunks;
}

}  // namespace orbitscope
