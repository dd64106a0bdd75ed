// A region scan's raster as the chart keeps and draws it: the verdict drawn last on each cell
// and, for the few cells that plot twice, the first one. A redraw asks, for each pixel, which
// point was painted last over it, so its cost follows the chart's size, not the grid's; the
// picture is that of painting every point's square in order (PointSeries.h).
#pragma once

#include <QImage>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/Plot.h"

namespace orbitscope {

class RasterCells {
  public:
    // Pixel = k * coordinate + b, image coordinates; x grows rightward, y downward.
    struct Mapping {
        double kx = 0, bx = 0, ky = 0, by = 0;
    };

    void Clear();
    void Append(const RasterPiece& piece);
    bool Empty() const { return axes_ == nullptr; }

    std::size_t Count() const { return top_.size() + twice_.size() - (endsUndrawn_ ? 1 : 0); }
    PlotPoint Point(std::size_t index) const;
    std::optional<PlotBounds> Extent() const { return extent_; }

    // Paints the raster's squares of 2 half + 1 pixels into `image`, cleared to transparent,
    // and records in `owners` (one per pixel, -1 for none) the index of the point whose fill
    // is on top. A colour that needs an outline on the panel fills only the inner square; its
    // ring goes where no fill lies.
    void Paint(QImage& image, std::vector<std::int32_t>& owners, const Mapping& map,
               int half) const;
    // As Paint, but each cell a filled rectangle of its own size: every pixel shows the cell
    // whose centre is nearest, so the cells tile the grid's area without gaps.
    void PaintTiled(QImage& image, std::vector<std::int32_t>& owners, const Mapping& map) const;
    std::size_t CellCount() const { return top_.size(); }

  private:
    struct Twice {
        std::uint64_t cell;
        std::int8_t first;  // the verdict drawn first; top_ holds the one drawn after it
    };
    static constexpr std::int8_t kTwiceFlag = 0x40;

    std::size_t PointIndex(std::uint64_t cell, bool second) const;
    const TColor& ColourOf(std::int8_t verdict) const {
        return axes_->colours[static_cast<std::size_t>(verdict & ~kTwiceFlag)];
    }

    std::shared_ptr<const RasterAxes> axes_;
    std::vector<std::int8_t> top_;  // by cell, as far as the raster reaches
    std::vector<Twice> twice_;      // by cell
    bool endsUndrawn_ = false;      // the last cell has no point: its orbit failed first
    std::optional<PlotBounds> extent_;
};

}  // namespace orbitscope
