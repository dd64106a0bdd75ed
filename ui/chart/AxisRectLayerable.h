// Something a chart draws inside its plot area on a layer of its own above the points, such as
// a picture of cells or marks over them; it takes no mouse events.
#pragma once

#include <qcustomplot.h>

namespace orbitscope {

class AxisRectLayerable : public QCPLayerable {
  public:
    // Draws on the layer `layer`, made just above the layer `above` if it is not there; a
    // layer `above` that is not there is made just above the chart's main layer.
    AxisRectLayerable(QCustomPlot* chart, const QString& layer,
                      const QString& above = QStringLiteral("main"));

  protected:
    QRect clipRect() const override;
    void applyDefaultAntialiasingHint(QCPPainter* painter) const override;
    // The pixel rectangle of the plot from (x0, y0) to (x1, y1) in the axes' coordinates.
    QRectF PixelRect(double x0, double y0, double x1, double y1) const;
};

}  // namespace orbitscope
