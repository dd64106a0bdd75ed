// Series1: the chart's point series. Every point carries its own colour and is drawn as a
// square of it, outlined in a colour that stands out from it. Where squares overlap, a pixel
// shows the point nearest to it, so that each point is drawn about its place on the axes, and a
// later point covers an earlier one at the same place; an outline never covers a point. Points
// arrive in chunks, which are kept as they came, without a copy; a redraw paints straight into an
// image. A region scan arrives as a raster (RasterCells.h), kept at a byte a cell and drawn in time
// set by the chart's size.
#pragma once

#include <qcustomplot.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/Plot.h"
#include "platform/PointChunks.h"
#include "ui/chart/RasterCells.h"

namespace orbitscope {

class TPointSeries : public QCPAbstractPlottable {
    Q_OBJECT
  public:
    TPointSeries(QCPAxis* keyAxis, QCPAxis* valueAxis);

    void Clear();
    void Append(const PointChunk& chunk);
    // A region scan's cells, drawn in time set by the chart's size; their points come first.
    void Append(const RasterPiece& piece);
    // The raster drawn, shared as it stands: what is appended later goes to a copy of it.
    std::shared_ptr<const RasterCells> Raster() const { return raster_; }
    // Draws `raster` (none: no cells) in place of the cells drawn, sharing it.
    void SetRaster(std::shared_ptr<const RasterCells> raster);
    const PointChunks& Points() const { return points_; }

    // Whether a region scan's cells are drawn as rectangles tiling the grid, as for a scan
    // of the view at its pixels' scale, or as squares; Clear keeps it.
    void SetCellsTiled(bool tiled);
    bool CellsTiled() const { return tiled_; }
    std::size_t CellCount() const { return raster_->CellCount(); }

    std::size_t Count() const { return raster_->Count() + points_.Count(); }
    PlotPoint Point(std::size_t index) const {
        return index < raster_->Count() ? raster_->Point(index)
                                        : points_.Point(index - raster_->Count());
    }
    // The grid cell of point `index`; none for a point that is not a raster's.
    std::optional<RasterCells::PointCell> CellOf(std::size_t index) const {
        if (index >= raster_->Count()) return std::nullopt;
        return raster_->CellOf(index);
    }

    // The raster's point whose cell holds (x, y) of the plane, as RasterCells::PointAtPlace:
    // it tells the cell under a view drawn in the verdicts' place. -1 if none.
    long RasterPointAt(double x, double y) const {
        const std::optional<std::size_t> point = raster_->PointAtPlace(x, y);
        return point ? static_cast<long>(*point) : -1;
    }

    // Index of the point drawn nearest to `pos` (widget pixels) within `radius` pixels, as the
    // last redraw left it on screen: where points overlap, the one on top. -1 if none.
    long PointNear(QPointF pos, int radius) const;

    // Bounds that the ranges below cover as well as the points: where points are still to come.
    void SetExpected(const std::optional<PlotBounds>& bounds) { expected_ = bounds; }

    // What the ranges below cover: the points and the expected bounds.
    std::optional<PlotBounds> Extent() const;
    // Data ranges grown by the marker's half width, so whole markers stay inside the axes.
    QCPRange InflatedKeyRange(bool& found) const;
    QCPRange InflatedValueRange(bool& found) const;

    double selectTest(const QPointF& pos, bool onlySelectable,
                      QVariant* details = nullptr) const override;
    QCPRange getKeyRange(bool& foundRange,
                         QCP::SignDomain inSignDomain = QCP::sdBoth) const override;
    QCPRange getValueRange(bool& foundRange, QCP::SignDomain inSignDomain = QCP::sdBoth,
                           const QCPRange& inKeyRange = QCPRange()) const override;

  protected:
    void draw(QCPPainter* painter) override;
    void drawLegendIcon(QCPPainter* painter, const QRectF& rect) const override;

  private:
    struct Mapping : RasterCells::Mapping {
        bool operator==(const Mapping& other) const {
            return kx == other.kx && bx == other.bx && ky == other.ky && by == other.by;
        }
    };
    Mapping CurrentMapping(const QRect& area) const;
    void Paint(std::size_t from, const Mapping& map);  // the points from `from` on

    std::shared_ptr<const RasterCells> raster_;
    RasterCells* growing_ = nullptr;  // raster_ while this series alone made it and may add to it
    PointChunks points_;
    std::optional<PlotBounds> DataExtent() const;  // of the raster and the points

    std::optional<PlotBounds> pointsExtent_;
    std::optional<PlotBounds> expected_;

    // The last redraw: its image, which point owns each pixel, and what it was drawn for.
    QImage image_;
    PixelOwners owner_;
    QRect drawnArea_;
    Mapping drawnMapping_;
    std::size_t drawnCount_ = 0;
    std::size_t drawnRaster_ = 0;  // points of the raster drawn
    std::size_t drawnCells_ = 0;   // and its cells
    bool imageValid_ = false;
    bool tiled_ = false;
};

}  // namespace orbitscope
