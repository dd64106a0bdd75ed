#include "ui/chart/AxisRectLayerable.h"

namespace orbitscope {

namespace {
QString LayerAboveMain(QCustomPlot* chart, const QString& layer) {
    if (chart->layer(layer) == nullptr) {
        chart->addLayer(layer, chart->layer(QStringLiteral("main")), QCustomPlot::limAbove);
    }
    return layer;
}
}  // namespace

AxisRectLayerable::AxisRectLayerable(QCustomPlot* chart, const QString& layer)
    : QCPLayerable(chart, LayerAboveMain(chart, layer)) {}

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
    return QRectF(QPointF(x->coordToPixel(x0), y->coordToPixel(y1)),
                  QPointF(x->coordToPixel(x1), y->coordToPixel(y0)));
}

}  // namespace orbitscope
