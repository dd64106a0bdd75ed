// Series1's drawing: squares written into an image in insertion order, each pixel kept by the
// nearest of them, with a per-pixel record of the point on top for the pointer readout.
#include "ui/chart/PointSeries.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "ui/chart/Colours.h"
#include "ui/chart/WholePixels.h"

namespace orbitscope {

namespace {
// Half the marker's side less its centre pixel: squares of 5 x 5 pixels; a colour that needs
// an outline on the panel has a one-pixel outline around a fill of 3 x 3.
constexpr int kHalf = 2;
}  // namespace

TPointSeries::TPointSeries(QCPAxis* keyAxis, QCPAxis* valueAxis)
    : QCPAbstractPlottable(keyAxis, valueAxis) {
    Clear();
    setSelectable(QCP::stNone);
    setPen(QPen(Qt::NoPen));
}

void TPointSeries::Clear() {
    auto fresh = std::make_shared<RasterCells>();
    growing_ = fresh.get();
    raster_ = std::move(fresh);
    points_.Clear();
    pointsExtent_.reset();
    expected_.reset();
    imageValid_ = false;
}

namespace {
// The smallest bounds holding both.
PlotBounds Joined(const std::optional<PlotBounds>& a, const PlotBounds& b) {
    if (!a) return b;
    return {std::min(a->minX, b.minX), std::max(a->maxX, b.maxX), std::min(a->minY, b.minY),
            std::max(a->maxY, b.maxY)};
}
}  // namespace

void TPointSeries::Append(const PointChunk& chunk) {
    if (chunk.points.empty()) return;
    points_.Add(chunk);
    for (const PlotPoint& p : chunk.points)
        pointsExtent_ = Joined(pointsExtent_, {p.x, p.x, p.y, p.y});
}

void TPointSeries::SetCellsTiled(bool tiled) {
    tiled_ = tiled;
    imageValid_ = false;
}

void TPointSeries::Append(const RasterPiece& piece) {
    if (growing_ == nullptr || raster_.use_count() > 1) {
        // Shared, as the history keeps it: the copy grows, what was handed out stays.
        auto copy = std::make_shared<RasterCells>(*raster_);
        growing_ = copy.get();
        raster_ = std::move(copy);
    }
    growing_->Append(piece);
}

void TPointSeries::SetRaster(std::shared_ptr<const RasterCells> raster) {
    growing_ = nullptr;
    raster_ = raster ? std::move(raster) : std::make_shared<const RasterCells>();
    imageValid_ = false;
}

std::optional<PlotBounds> TPointSeries::DataExtent() const {
    const std::optional<PlotBounds> raster = raster_->Extent();
    if (!pointsExtent_) return raster;
    return Joined(raster, *pointsExtent_);
}

double TPointSeries::selectTest(const QPointF&, bool, QVariant*) const {
    return -1;
}

QCPRange TPointSeries::getKeyRange(bool& foundRange, QCP::SignDomain) const {
    const std::optional<PlotBounds> data = DataExtent();
    foundRange = data.has_value();
    return data ? QCPRange(data->minX, data->maxX) : QCPRange();
}

QCPRange TPointSeries::getValueRange(bool& foundRange, QCP::SignDomain, const QCPRange&) const {
    const std::optional<PlotBounds> data = DataExtent();
    foundRange = data.has_value();
    return data ? QCPRange(data->minY, data->maxY) : QCPRange();
}

namespace {
// A range that leaves `pixels` free at both ends of an axis `length` pixels long.
QCPRange Inflated(double lower, double upper, int pixels, int length) {
    if (upper <= lower) {
        // One value: a unit-wide range around it, as a chart shows a single point.
        const double half = std::max(std::abs(lower) * 0.1, 1.0);
        return QCPRange(lower - half, upper + half);
    }
    const double usable = std::max(length - 2 * pixels, 1);
    const double margin = (upper - lower) * pixels / usable;
    return QCPRange(lower - margin, upper + margin);
}
}  // namespace

std::optional<PlotBounds> TPointSeries::Extent() const {
    const std::optional<PlotBounds> data = DataExtent();
    if (!data) return expected_;
    return Joined(expected_, *data);
}

QCPRange TPointSeries::InflatedKeyRange(bool& found) const {
    const std::optional<PlotBounds> extent = Extent();
    found = extent.has_value();
    if (!found) return {};
    const int length = keyAxis() != nullptr ? keyAxis()->axisRect()->width() : 1;
    return Inflated(extent->minX, extent->maxX, kHalf + 1, length);
}

QCPRange TPointSeries::InflatedValueRange(bool& found) const {
    const std::optional<PlotBounds> extent = Extent();
    found = extent.has_value();
    if (!found) return {};
    const int length = valueAxis() != nullptr ? valueAxis()->axisRect()->height() : 1;
    return Inflated(extent->minY, extent->maxY, kHalf + 1, length);
}

TPointSeries::Mapping TPointSeries::CurrentMapping(const QRect& area) const {
    // Both axes are linear: the ends of their ranges give the whole map, at any scale.
    auto fit = [](const QCPAxis* axis, double origin, double& k, double& b) {
        const QCPRange r = axis->range();
        const double lower = axis->coordToPixel(r.lower), upper = axis->coordToPixel(r.upper);
        k = (upper - lower) / (r.upper - r.lower);
        b = lower - k * r.lower - origin;
    };
    Mapping m;
    fit(keyAxis(), area.left(), m.kx, m.bx);
    fit(valueAxis(), area.top(), m.ky, m.by);
    return m;
}

void TPointSeries::Paint(std::size_t from, const Mapping& map) {
    const int w = image_.width(), h = image_.height();
    auto* pixels = reinterpret_cast<QRgb*>(image_.bits());
    const auto stride = static_cast<std::size_t>(image_.bytesPerLine() / 4);
    // Pixel positions are rounded by truncating after a shift that makes them positive: far
    // cheaper than a call to round, and exact for every position near the image.
    constexpr double kShift = 1 << 20;
    const double low = -kShift / 2, high = kShift / 2;
    const std::span<const PointChunk> chunks = points_.Chunks();
    // Neighbouring points mostly share a colour: its outline is worked out once for a run.
    TColor lastColour = 0xFFFFFFFF, outline = 0;
    const std::size_t first = raster_->Count();  // the points' indices follow the raster's
    for (std::size_t chunk = points_.ChunkOf(from), i = from; chunk < chunks.size(); ++chunk) {
        const std::span<const PlotPoint> points = chunks[chunk].points;
        for (std::size_t j = i - points_.FirstOf(chunk); j < points.size(); ++j, ++i) {
            const PlotPoint& p = points[j];
            const double fx = map.kx * p.x + map.bx, fy = map.ky * p.y + map.by;
            if (!(fx > low && fx < high && fy > low && fy < high)) continue;
            const int cx = static_cast<int>(fx + (kShift + 0.5)) - (1 << 20);
            const int cy = static_cast<int>(fy + (kShift + 0.5)) - (1 << 20);
            const int left = std::max(cx - kHalf, 0), right = std::min(cx + kHalf, w - 1);
            const int top = std::max(cy - kHalf, 0), bottom = std::min(cy + kHalf, h - 1);
            if (left > right || top > bottom) continue;
            const QRgb colour = ToRgb(p.colour);
            const auto index = static_cast<std::int32_t>(first + i);
            if (p.colour != lastColour) {
                lastColour = p.colour;
                outline = OutlineFor(p.colour, kPanelColour);
            }
            if (outline == p.colour && right - left == 2 * kHalf && bottom - top == 2 * kHalf) {
                // The usual whole marker with no outline of its own: fixed-length rows whose
                // selects the compiler turns into wide blends.
                std::array<double, 2 * kHalf + 1> dx2{};
                for (int x = 0; x <= 2 * kHalf; ++x) dx2[x] = (fx - (left + x)) * (fx - (left + x));
                for (int y = top; y <= bottom; ++y) {
                    const std::size_t at = static_cast<std::size_t>(y) * w + left;
                    QRgb* row = pixels + static_cast<std::size_t>(y) * stride + left;
                    std::int32_t* owners = owner_.point.data() + at;
                    double* distances = owner_.distance.data() + at;
                    const double dy2 = (fy - y) * (fy - y);
                    for (int x = 0; x <= 2 * kHalf; ++x) {
                        const double d = dx2[x] + dy2;
                        const bool takes = d <= distances[x];
                        row[x] = takes ? colour : row[x];
                        owners[x] = takes ? index : owners[x];
                        distances[x] = takes ? d : distances[x];
                    }
                }
                continue;
            }
            // An outline goes only on pixels no point's fill holds: it never hides a point, and
            // shows where the marker meets the panel.
            const int ring = outline == p.colour ? 0 : 1;
            for (int y = top; y <= bottom; ++y) {
                QRgb* row = pixels + static_cast<std::size_t>(y) * stride;
                const std::size_t rowStart = static_cast<std::size_t>(y) * w;
                const bool edgeRow = y < cy - kHalf + ring || y > cy + kHalf - ring;
                const double dy2 = (fy - y) * (fy - y);
                for (int x = left; x <= right; ++x) {
                    const std::size_t at = rowStart + static_cast<std::size_t>(x);
                    if (edgeRow || x < cx - kHalf + ring || x > cx + kHalf - ring) {
                        if (owner_.point[at] < 0) row[x] = ToRgb(outline);
                        continue;
                    }
                    const double d = (fx - x) * (fx - x) + dy2;
                    if (owner_.Takes(at, d)) {
                        row[x] = colour;
                        owner_.Set(at, index, d);
                    }
                }
            }
        }
    }
    drawnCount_ = Count();
}

void TPointSeries::draw(QCPPainter* painter) {
    if (keyAxis() == nullptr || valueAxis() == nullptr) return;
    const QRect area = clipRect();
    if (area.isEmpty()) return;
    const Mapping map = CurrentMapping(area);
    // Only added points need painting while nothing else changed; otherwise start afresh.
    // A raster is drawn whole: its cost follows the chart's size.
    const bool sameView = imageValid_ && area == drawnArea_ && map == drawnMapping_ &&
                          drawnCount_ <= Count() && drawnRaster_ <= raster_->Count();
    if (sameView && drawnRaster_ < raster_->Count() && points_.Count() == 0 && !tiled_) {
        // The raster grew, as a scan goes: only the pixel rows its new cells reach change.
        const std::pair<int, int> lines =
            raster_->RowsFrom(drawnCells_, map, kHalf, image_.height());
        for (int y = lines.first; y < lines.second; ++y) {
            std::fill_n(reinterpret_cast<QRgb*>(image_.scanLine(y)), image_.width(), QRgb{0});
            owner_.Clear(static_cast<std::size_t>(y) * image_.width(),
                         static_cast<std::size_t>(image_.width()));
        }
        raster_->Paint(image_, owner_, map, kHalf, lines);
        drawnCells_ = raster_->CellCount();
        drawnRaster_ = drawnCount_ = raster_->Count();
    } else if (!sameView || drawnRaster_ != raster_->Count()) {
        image_ = QImage(area.size(), QImage::Format_ARGB32_Premultiplied);
        image_.fill(Qt::transparent);
        owner_.Reset(static_cast<std::size_t>(area.width()) * area.height());
        drawnArea_ = area;
        drawnMapping_ = map;
        if (tiled_) {
            raster_->PaintTiled(image_, owner_, map);
        } else {
            raster_->Paint(image_, owner_, map, kHalf);
        }
        drawnCells_ = raster_->CellCount();
        drawnRaster_ = drawnCount_ = raster_->Count();
        imageValid_ = true;
    }
    if (drawnCount_ < Count()) Paint(drawnCount_ - raster_->Count(), map);
    DrawOnWholePixels(*painter, area.topLeft(), image_);
}

long TPointSeries::PointNear(QPointF pos, int radius) const {
    if (!imageValid_) return -1;
    const int cx = static_cast<int>(std::lround(pos.x())) - drawnArea_.left();
    const int cy = static_cast<int>(std::lround(pos.y())) - drawnArea_.top();
    const int w = drawnArea_.width(), h = drawnArea_.height();
    long best = -1;
    int bestDistance = std::numeric_limits<int>::max();
    for (int y = std::max(cy - radius, 0); y <= std::min(cy + radius, h - 1); ++y) {
        for (int x = std::max(cx - radius, 0); x <= std::min(cx + radius, w - 1); ++x) {
            const std::int32_t owner = owner_.point[static_cast<std::size_t>(y) * w + x];
            const int distance = (x - cx) * (x - cx) + (y - cy) * (y - cy);
            if (owner >= 0 && distance < bestDistance) {
                bestDistance = distance;
                best = owner;
            }
        }
    }
    return best;
}

// The series never stands in the legend: its one entry lists X values instead.
void TPointSeries::drawLegendIcon(QCPPainter*, const QRectF&) const {}

}  // namespace orbitscope
