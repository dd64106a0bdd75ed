#include "ui/chart/PointOutline.h"

#include "ui/chart/Colours.h"

namespace orbitscope {

namespace {

constexpr int kHalfSize = 3;  // a pixel beyond the half width of a marker

}  // namespace

PointOutline::PointOutline(QCustomPlot* chart) : QCPLayerable(chart, QStringLiteral("main")) {
    setObjectName(QStringLiteral("PointOutline"));
}

void PointOutline::SetPoints(std::vector<QPointF> points) {
    points_ = std::move(points);
}

QRect PointOutline::clipRect() const {
    return parentPlot()->axisRect()->rect();
}

void PointOutline::applyDefaultAntialiasingHint(QCPPainter* painter) const {
    painter->setAntialiasing(false);
}

void PointOutline::draw(QCPPainter* painter) {
    const QCPAxis* x = parentPlot()->xAxis;
    const QCPAxis* y = parentPlot()->yAxis;
    painter->setPen(QPen(ToQColor(kColour), 1));
    painter->setBrush(Qt::NoBrush);
    for (const QPointF& p : points_) {
        const QPoint centre(qRound(x->coordToPixel(p.x())), qRound(y->coordToPixel(p.y())));
        painter->drawRect(
            QRect(centre - QPoint(kHalfSize, kHalfSize), QSize(2 * kHalfSize, 2 * kHalfSize)));
    }
}

}  // namespace orbitscope
