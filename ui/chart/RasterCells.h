// A region scan's raster as the chart keeps and draws it: the scan's pieces as they were
// handed over, sharing the byte a cell the scan wrote, and for the few cells that plot twice
// both verdicts. A redraw asks, for each pixel, which point's square over it shows, so its
// cost follows the chart's size, not the grid's; the picture is that of painting every
// point's square as PointSeries.h does. What still reads every cell (the counts by
// verdict, the centres of a verdict's cells) is spread over a worker pool.
#pragma once

#include <QImage>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "platform/Plot.h"
#include "platform/WorkerPool.h"
#include "ui/chart/PixelOwners.h"

namespace orbitscope {

class RasterCells {
  public:
    // Pixel = k * coordinate + b, image coordinates; x grows rightward, y downward.
    struct Mapping {
        double kx = 0, bx = 0, ky = 0, by = 0;
    };
    // Where a point lies: its grid cell, and whether it is the second point of that cell.
    struct PointCell {
        std::uint64_t cell = 0;
        bool second = false;
    };

    // The pieces come in grid order from the first cell on, as a scan hands them over.
    void Append(const RasterPiece& piece);
    bool Empty() const { return axes_ == nullptr; }

    std::size_t Count() const { return cells_ + twice_.size() - (endsUndrawn_ ? 1 : 0); }
    PlotPoint Point(std::size_t index) const;
    PointCell CellOf(std::size_t index) const;
    std::optional<PlotBounds> Extent() const { return extent_; }
    std::size_t CellCount() const { return cells_; }  // the cells the raster reaches
    std::span<const RasterPiece> Pieces() const { return pieces_; }

    // The point of the cell nearest to (x, y), the later of a cell's two; none beyond half a
    // cell past the grid's ends or on a cell without a point: where no pixel tells.
    std::optional<std::size_t> PointAtPlace(double x, double y) const;

    // The number of points of each verdict code, the second points of cells included.
    std::vector<std::uint64_t> CountsByVerdict(WorkerPool& pool) const;
    // For each pixel of a `width` x `height` image, whether the centre of a point of a verdict
    // in `chosen` (by code) lands on it; `columnPixel` and `rowPixel` are the rounded pixels
    // of the raster's columns and rows, ascending and descending.
    std::vector<std::uint8_t> CentresOf(const std::vector<bool>& chosen,
                                        const std::vector<int>& columnPixel,
                                        const std::vector<int>& rowPixel, int width, int height,
                                        WorkerPool& pool) const;

    // Paints the raster's squares of 2 half + 1 pixels into `image`, cleared to transparent,
    // and records in `owners` the point whose fill is on top of each pixel: of the squares over
    // a pixel, the one whose centre is nearest (PixelOwners.h). A colour that needs an outline
    // on the panel fills only the inner square; its ring goes where no fill lies.
    // Only the pixel rows [lines.first, lines.second), if given.
    void Paint(QImage& image, PixelOwners& owners, const Mapping& map, int half,
               std::pair<int, int> lines = {0, std::numeric_limits<int>::max()}) const;
    // The pixel rows of an image `height` high that Paint draws for the cells from
    // `firstCell` on: what changes when they are added.
    std::pair<int, int> RowsFrom(std::uint64_t firstCell, const Mapping& map, int half,
                                 int height) const;
    // As Paint, but each cell a filled rectangle of its own size: every pixel shows the cell
    // whose centre is nearest, so the cells tile the grid's area without gaps.
    void PaintTiled(QImage& image, PixelOwners& owners, const Mapping& map) const;

  private:
    struct Twice {
        std::uint64_t cell;
        std::int8_t first;   // the verdict drawn first, the one the scan's codes hold
        std::int8_t second;  // the one drawn after it
    };
    // Pieces that lie one after another in the same storage, read as one.
    struct Stretch {
        std::uint64_t firstCell;
        std::span<const std::int8_t> codes;
    };

    std::int8_t FirstCode(std::uint64_t cell) const;
    const Twice* TwiceAt(std::uint64_t cell) const;
    std::size_t PointIndex(std::uint64_t cell, bool second) const;
    PlotPoint PointAt(std::uint64_t cell, std::int8_t verdict) const;

    std::shared_ptr<const RasterAxes> axes_;
    std::vector<RasterPiece> pieces_;
    std::vector<Stretch> stretches_;
    std::vector<Twice> twice_;  // by cell
    std::size_t cells_ = 0;
    bool endsUndrawn_ = false;  // the last cell has no point: its orbit failed first
    std::optional<PlotBounds> extent_;
};

}  // namespace orbitscope
