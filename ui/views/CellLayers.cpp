/*
 * Paints overlays on the chart from what the last Show of each stored: images stretched over a
 * rectangle, and paths outlined or hatched. Show and Clear only replace that data; draw uses it at
 * the next replot. The two classes with a CellFrame work out its pixels in draw, from the axes as
 * they then stand, so a zoom needs no new Show. Clear stores empty content, on which draw returns
 * at once.
 */
#include "ui/views/CellLayers.h"

#include "ui/chart/Colours.h"

namespace orbitscope {

CellImage::CellImage(QCustomPlot* chart) : AxisRectLayerable(chart, QString::fromUtf8(kLayer)) {}

void CellImage::Show(const CellFrame& frame, QImage image) {
    frame_ = frame;
    image_ = std::move(image);
}

void CellImage::Clear() {
    Show({}, QImage());
}

void CellImage::draw(QCPPainter* painter) {
    if (image_.isNull()) return;
    const QTransform toPixels = frame_.ToPixels(*mParentPlot->xAxis, *mParentPlot->yAxis);
    // Each cell a square of its own colour: no smoothing between them.
    painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    // mapRect gives a rectangle of positive size although pixel rows run downward, so the image is
    // not mirrored and its row 0 stays on top.
    painter->drawImage(toPixels.mapRect(frame_.Extent()), image_);
}

AxesImage::AxesImage(QCustomPlot* chart)
    : AxisRectLayerable(chart, QString::fromUtf8(CellImage::kLayer)) {}

void AxesImage::Show(QImage image, const QRectF& edges, const QRectF& shown) {
    image_ = std::move(image);
    edges_ = edges;
    shown_ = shown;
}

void AxesImage::Clear() {
    Show(QImage(), {}, {});
}

void AxesImage::draw(QCPPainter* painter) {
    if (image_.isNull()) return;
    const auto pixels = [this](const QRectF& rect) {
        return PixelRect(rect.left(), rect.top(), rect.right(), rect.bottom()).normalized();
    };
    painter->save();
    // The image is laid over the whole of edges_ and only then cut, so shown_ does not change its
    // scale.
    painter->setClipRect(pixels(shown_), Qt::IntersectClip);
    painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter->drawImage(pixels(edges_), image_);
    painter->restore();
}

CellOutlines::CellOutlines(QCustomPlot* chart)
    : AxisRectLayerable(chart, QStringLiteral("cell outlines"),
                        QString::fromUtf8(CellImage::kLayer)) {}

void CellOutlines::Show(const CellFrame& frame, std::vector<CellOutline> outlines) {
    frame_ = frame;
    outlines_ = std::move(outlines);
}

void CellOutlines::Clear() {
    Show({}, {});
}

void CellOutlines::draw(QCPPainter* painter) {
    if (outlines_.empty()) return;
    const QTransform toPixels = frame_.ToPixels(*mParentPlot->xAxis, *mParentPlot->yAxis);
    // Hatching goes first, so it cannot cover a line of the second loop, whatever the order of
    // outlines_.
    for (const CellOutline& outline : outlines_) {
        if (!outline.hatched) continue;
        // Mapped, not drawn through the transform: the lines keep their pixel spacing at any zoom.
        painter->fillPath(toPixels.map(outline.path),
                          QBrush(ToQColor(outline.colour), Qt::BDiagPattern));
    }
    painter->save();
    // Combined with the painter's present transform, not put in its place, so a scaled export
    // keeps its scale.
    painter->setTransform(toPixels, true);
    painter->setBrush(Qt::NoBrush);
    for (const CellOutline& outline : outlines_) {
        if (outline.hatched) continue;
        QPen pen(ToQColor(outline.colour), 0);  // one pixel wide at any zoom
        pen.setCosmetic(true);
        painter->setPen(pen);
        painter->drawPath(outline.path);
    }
    painter->restore();
}

}  // namespace orbitscope
