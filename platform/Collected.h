// A run's results list and plot kept whole, as the batch tool writes them and the tests read
// them: lines as strings, points in the chunks they came in, a region scan's raster in its
// pieces, and a count of each clearing.
#pragma once

#include <string>
#include <vector>

#include "platform/Form.h"
#include "platform/PointChunks.h"

namespace orbitscope {

class CollectedList final : public ResultsList {
  public:
    void Clear() override {
        lines.clear();
        ++clears;
    }
    void Append(std::string line) override { lines.push_back(std::move(line)); }

    std::vector<std::string> lines;
    int clears = 0;
};

class CollectedSeries final : public PointSeries {
  public:
    void Clear() override {
        chunks.Clear();
        raster.clear();
        ++clears;
    }
    void AddXY(const PlotPoint& point) override { chunks.Add(point); }
    void AddPoints(const PointChunk& chunk) override { chunks.Add(chunk); }
    void AddRaster(const RasterPiece& piece) override { raster.push_back(piece); }
    void Expect(const PlotBounds& bounds) override { expected.push_back(bounds); }

    // The points in order, copied into one vector: the raster's, then the chunks'.
    std::vector<PlotPoint> Points() const;
    bool HasPoints() const;

    PointChunks chunks;
    std::vector<RasterPiece> raster;   // in grid order
    std::vector<PlotBounds> expected;  // every announcement, in order
    int clears = 0;
};

struct CollectedRun {
    CollectedList memo;
    CollectedSeries series;

    Form FormOf(const FormInputs& inputs) { return Form{inputs, memo, series}; }
};

}  // namespace orbitscope
