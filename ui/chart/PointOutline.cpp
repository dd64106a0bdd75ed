#include "ui/chart/PointOutline.h"

#include <algorithm>
#include <cmath>

#include "ui/chart/ChartPool.h"
#include "ui/chart/Colours.h"
#include "ui/chart/RasterCells.h"
#include "ui/chart/WholePixels.h"

namespace orbitscope {

namespace {

constexpr int kHalfSize = 3;  // a pixel beyond the half width of a marker

// A pixel position as the painter rounds a point's centre, kept far off for a value far
// off the chart.
int Rounded(double pixel) {
    constexpr double kFar = 1 << 24;
    return qRound(std::clamp(pixel, -kFar, kFar));
}

}  // namespace

PointOutline::PointOutline(QCustomPlot* chart) : QCPLayerable(chart, QStringLiteral("main")) {
    setObjectName(QStringLiteral("PointOutline"));
}

void PointOutline::Show(std::shared_ptr<const RasterCells> raster, std::vector<bool> chosen,
                        std::vector<QPointF> points, std::size_t count) {
    raster_ = std::move(raster);
    chosen_ = std::move(chosen);
    points_ = std::move(points);
    count_ = count;
    rings_ = QImage();
}

void PointOutline::Clear() {
    Show(nullptr, {}, {}, 0);
}

QRect PointOutline::clipRect() const {
    return parentPlot()->axisRect()->rect();
}

void PointOutline::applyDefaultAntialiasingHint(QCPPainter* painter) const {
    painter->setAntialiasing(false);
}

void PointOutline::DrawRings(const QRect& area) {
    const QCPAxis* x = parentPlot()->xAxis;
    const QCPAxis* y = parentPlot()->yAxis;
    ringsArea_ = area;
    ringsX_ = x->range();
    ringsY_ = y->range();
    // Centres up to a ring's reach beyond the area still outline pixels inside it.
    const int m = kHalfSize, w = area.width() + 2 * m, h = area.height() + 2 * m;
    const RasterAxes& axes = *raster_->Pieces().front().axes;
    std::vector<int> columns, rows;
    for (const double value : axes.columns)
        columns.push_back(Rounded(x->coordToPixel(value)) - (area.left() - m));
    for (const double value : axes.rows)
        rows.push_back(Rounded(y->coordToPixel(value)) - (area.top() - m));
    const std::vector<std::uint8_t> centres =
        raster_->CentresOf(chosen_, columns, rows, w, h, ChartPool());
    // A pixel is on an outline when a centre lies exactly a ring's reach from it along one
    // axis and within it along the other: through the centres spread along rows and columns.
    const auto at = [&](const std::vector<std::uint8_t>& mask, int px, int py) {
        return mask[static_cast<std::size_t>(py) * w + px] != 0;
    };
    std::vector<std::uint8_t> alongRows(centres.size()), alongColumns(centres.size());
    for (int py = 0; py < h; ++py) {
        for (int px = 0; px < w; ++px) {
            bool row = false, column = false;
            for (int d = -m; d <= m; ++d) {
                row = row || (px + d >= 0 && px + d < w && at(centres, px + d, py));
                column = column || (py + d >= 0 && py + d < h && at(centres, px, py + d));
            }
            alongRows[static_cast<std::size_t>(py) * w + px] = row ? 1 : 0;
            alongColumns[static_cast<std::size_t>(py) * w + px] = column ? 1 : 0;
        }
    }
    rings_ = QImage(area.size(), QImage::Format_ARGB32_Premultiplied);
    rings_.fill(Qt::transparent);
    const QRgb colour = ToRgb(kColour);
    for (int oy = 0; oy < area.height(); ++oy) {
        auto* line = reinterpret_cast<QRgb*>(rings_.scanLine(oy));
        for (int ox = 0; ox < area.width(); ++ox) {
            const int px = ox + m, py = oy + m;
            if (at(alongRows, px, py - m) || at(alongRows, px, py + m) ||
                at(alongColumns, px - m, py) || at(alongColumns, px + m, py)) {
                line[ox] = colour;
            }
        }
    }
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
    if (raster_ == nullptr || raster_->Empty()) return;
    // The chart clips its layers one pixel above their rectangle; rings reach that row too.
    const QRect area = clipRect().adjusted(0, -1, 0, 0);
    if (area.isEmpty()) return;
    if (rings_.isNull() || area != ringsArea_ || x->range() != ringsX_ || y->range() != ringsY_) {
        DrawRings(area);
    }
    DrawOnWholePixels(*painter, area.topLeft(), rings_);
}

}  // namespace orbitscope
