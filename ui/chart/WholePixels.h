// An image drawn by a chart's layer pixel for pixel: the painter shifts by half a pixel for
// crisp lines, and the image must land on whole pixels.
#pragma once

#include <qcustomplot.h>

#include <cmath>

namespace orbitscope {

inline void DrawOnWholePixels(QCPPainter& painter, QPoint topLeft, const QImage& image) {
    const QTransform& t = painter.transform();
    const QPointF shift(t.dx() - std::floor(t.dx()), t.dy() - std::floor(t.dy()));
    painter.drawImage(QPointF(topLeft) - shift, image);
}

}  // namespace orbitscope
