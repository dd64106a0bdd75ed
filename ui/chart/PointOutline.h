// Outlines drawn around chosen points of the chart, above its series and below its axes and
// legend: how the colour key shows where a verdict's points are. A layer of the chart, not a
// series of it. A raster's points are outlined from its cells, for the view at hand: which
// pixels a chosen cell's centre lands on is worked out on the chart's pool when the view
// changes, and the outlines drawn from those pixels.
#pragma once

#include <qcustomplot.h>

#include <memory>
#include <vector>

#include "platform/Colour.h"

namespace orbitscope {

class RasterCells;

class PointOutline : public QCPLayerable {
  public:
    static constexpr TColor kColour = 0xFF00FF;  // magenta, which no verdict is drawn in

    explicit PointOutline(QCustomPlot* chart);

    // The points of `raster` whose verdict code is chosen (by code) and `points` (plot
    // coordinates): `count` points in all.
    void Show(std::shared_ptr<const RasterCells> raster, std::vector<bool> chosen,
              std::vector<QPointF> points, std::size_t count);
    void Clear();
    std::size_t Count() const { return count_; }

  protected:
    QRect clipRect() const override;
    void applyDefaultAntialiasingHint(QCPPainter* painter) const override;
    void draw(QCPPainter* painter) override;

  private:
    // The raster's outlines over `area` at the axes' ranges now.
    void DrawRings(const QRect& area);

    std::shared_ptr<const RasterCells> raster_;
    std::vector<bool> chosen_;
    std::vector<QPointF> points_;
    std::size_t count_ = 0;
    // The raster's outlines as last drawn, and the view they were drawn for.
    QImage rings_;
    QRect ringsArea_;
    QCPRange ringsX_, ringsY_;
};

}  // namespace orbitscope
