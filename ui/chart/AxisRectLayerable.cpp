/*
 * Places a drawable on a named layer, creating the layer on first use, and confines it to the plot
 * area.
 */
#include "ui/chart/AxisRectLayerable.h"

namespace orbitscope {

namespace {
QString LayerAbove(QCustomPlot* chart, const QString& layer, const QString& above) {
    if (chart->layer(layer) == nullptr) {
        // The recursion ends at "main", a layer every QCustomPlot starts with.
        if (chart->layer(above) == nullptr) LayerAbove(chart, above, QStringLiteral("main"));
        chart->addLayer(layer, chart->layer(above), QCustomPlot::limAbove);
    }
    return layer;
}
}  // namespace

// The layer is made while the base's arguments are evaluated, because the base constructor looks
// it up by name.
AxisRectLayerable::AxisRectLayerable(QCustomPlot* chart, const QString& layer, const QString& above)
    : QCPLayerable(chart, LayerAbove(chart, layer, above)) {}

QRect AxisRectLayerable::clipRect() const {
    return mParentPlot->axisRect()->rect();
}

void AxisRectLayerable::applyDefaultAntialiasingHint(QCPPainter* painter) const {
    // Cell edges on whole pixels: no blending with what lies beside them.
    painter->setAntialiasing(false);
}

QRectF AxisRectLayerable::PixelRect(double x0, double y0, double x1, double y1) const {
    const QCPAxis* x = mParentPlot->xAxis;
    const QCPAxis* y = mParentPlot->yAxis;
    // Pixel rows grow downwards, so the larger coordinate y1 gives the top edge; with unreversed
    // axes, x0 <= x1 and y0 <= y1 keep width and height from going negative.
    return QRectF(QPointF(x->coordToPixel(x0), y->coordToPixel(y1)),
                  QPointF(x->coordToPixel(x1), y->coordToPixel(y0)));
}

}  // namespace orbitscope
