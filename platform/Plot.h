// The plot's data model: a point with its colour and verdict, a rectangle of plot coordinates,
// a chunk of consecutive points that shares its storage, and the series that receives them
// as points or as a raster.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/Colour.h"
#include "platform/RasterPiece.h"

namespace orbitscope {

// A point of the plot. Its label is always empty, so it is not carried. `verdict` is the
// classifier's verdict code that made the point, or kNoVerdict for a diagram point.
struct PlotPoint {
    static constexpr std::int8_t kNoVerdict = -1;
    double x = 0;
    double y = 0;
    TColor colour = 0;
    std::int8_t verdict = kNoVerdict;

    bool operator==(const PlotPoint&) const = default;
};

// A rectangle of plot coordinates.
struct PlotBounds {
    double minX = 0, maxX = 0, minY = 0, maxY = 0;
    bool operator==(const PlotBounds&) const = default;
};

// A view of consecutive points, with a share in the storage that holds them: the storage
// lives as long as any chunk that views it.
struct PointChunk {
    std::shared_ptr<const void> storage;
    std::span<const PlotPoint> points;
};

// Series1 as the computation sees it.
class PointSeries {
  public:
    virtual ~PointSeries() = default;
    virtual void Clear() = 0;
    virtual void AddXY(const PlotPoint& point) = 0;
    // The points still to come lie within `bounds`: a live plot can fix its axes at once.
    virtual void Expect(const PlotBounds& /*bounds*/) {}
    // Points in the order given, without copying them: a series that keeps them can keep
    // the chunk itself.
    virtual void AddPoints(const PointChunk& chunk) {
        for (const PlotPoint& point : chunk.points) AddXY(point);
    }
    // A region scan's next cells. A series that draws or keeps rasters takes the piece as it
    // is; any other gets its points.
    virtual void AddRaster(const RasterPiece& piece) {
        auto points = std::make_shared<const std::vector<PlotPoint>>(PointsOf(piece));
        AddPoints({points, *points});
    }
};

}  // namespace orbitscope
