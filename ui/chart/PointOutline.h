// Outlines drawn around chosen points of the chart, above its series and below its axes and
// legend: how the colour key shows where a verdict's points are. A layer of the chart, not a
// series of it.
#pragma once

#include <qcustomplot.h>

#include <vector>

#include "platform/Colour.h"

namespace orbitscope {

class PointOutline : public QCPLayerable {
  public:
    static constexpr TColor kColour = 0xFF00FF;  // magenta, which no verdict is drawn in

    explicit PointOutline(QCustomPlot* chart);

    void SetPoints(std::vector<QPointF> points);  // plot coordinates
    std::size_t Count() const { return points_.size(); }

  protected:
    QRect clipRect() const override;
    void applyDefaultAntialiasingHint(QCPPainter* painter) const override;
    void draw(QCPPainter* painter) override;

  private:
    std::vector<QPointF> points_;
};

}  // namespace orbitscope
