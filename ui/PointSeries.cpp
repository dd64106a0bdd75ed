// Series1's drawing: squares written into an image in insertion order, with a per-pixel record
// of the point on top for the pointer readout.
#include "ui/PointSeries.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "ui/Colours.h"

namespace orbitscope {

namespace {
// Half the marker's side less its centre pixel: squares of 5 x 5 pixels; a colour that needs
// an outline on the panel has a one-pixel outline around a fill of 3 x 3.
constexpr int kHalf = 2;
}  // namespace

TPointSeries::TPointSeries(QCPAxis* keyAxis, QCPAxis* valueAxis)
    : QCPAbstractPlottable(keyAxis, valueAxis) {
    setSelectable(QCP::stNone);
    setPen(QPen(Qt::NoPen));
}

void TPointSeries::Clear() {
    points_.Clear();
    expected_.reset();
    imageValid_ = false;
}

void TPointSeries::Append(const PointChunk& chunk) {
    if (chunk.points.empty()) return;
    if (points_.Empty()) {
        minX_ = maxX_ = chunk.points.front().x;
        minY_ = maxY_ = chunk.points.front().y;
    }
    points_.Add(chunk);
    for (const PlotPoint& p : chunk.points) {
        minX_ = std::min(minX_, p.x);
        maxX_ = std::max(maxX_, p.x);
        minY_ = std::min(minY_, p.y);
        maxY_ = std::max(maxY_, p.y);
    }
}

double TPointSeries::selectTest(const QPointF&, bool, QVariant*) const {
    return -1;
}

QCPRange TPointSeries::getKeyRange(bool& foundRange, QCP::SignDomain) const {
    foundRange = Count() > 0;
    return QCPRange(minX_, maxX_);
}

QCPRange TPointSeries::getValueRange(bool& foundRange, QCP::SignDomain, const QCPRange&) const {
    foundRange = Count() > 0;
    return QCPRange(minY_, maxY_);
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
    if (Count() == 0) return expected_;
    PlotBounds extent{minX_, maxX_, minY_, maxY_};
    if (expected_) {
        extent = {std::min(minX_, expected_->minX), std::max(maxX_, expected_->maxX),
                  std::min(minY_, expected_->minY), std::max(maxY_, expected_->maxY)};
    }
    return extent;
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
            const auto index = static_cast<std::int32_t>(i);
            if (p.colour != lastColour) {
                lastColour = p.colour;
                outline = OutlineFor(p.colour, kPanelColour);
            }
            if (outline == p.colour && right - left == 2 * kHalf && bottom - top == 2 * kHalf) {
                // The usual whole marker with no outline of its own: fixed-length rows the
                // compiler turns into wide stores.
                for (int y = top; y <= bottom; ++y) {
                    QRgb* row = pixels + static_cast<std::size_t>(y) * stride + left;
                    std::int32_t* owners = owner_.data() + static_cast<std::size_t>(y) * w + left;
                    for (int x = 0; x <= 2 * kHalf; ++x) row[x] = colour;
                    for (int x = 0; x <= 2 * kHalf; ++x) owners[x] = index;
                }
                continue;
            }
            // An outline goes only on pixels no point's fill holds: it never hides a point, and
            // shows where the marker meets the panel.
            const int ring = outline == p.colour ? 0 : 1;
            for (int y = top; y <= bottom; ++y) {
                QRgb* row = pixels + static_cast<std::size_t>(y) * stride;
                std::int32_t* owners = owner_.data() + static_cast<std::size_t>(y) * w;
                const bool edgeRow = y < cy - kHalf + ring || y > cy + kHalf - ring;
                for (int x = left; x <= right; ++x) {
                    if (edgeRow || x < cx - kHalf + ring || x > cx + kHalf - ring) {
                        if (owners[x] < 0) row[x] = ToRgb(outline);
                    } else {
                        row[x] = colour;
                        owners[x] = index;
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
    if (!imageValid_ || area != drawnArea_ || !(map == drawnMapping_) || drawnCount_ > Count()) {
        image_ = QImage(area.size(), QImage::Format_ARGB32_Premultiplied);
        image_.fill(Qt::transparent);
        owner_.assign(static_cast<std::size_t>(area.width()) * area.height(), -1);
        drawnArea_ = area;
        drawnMapping_ = map;
        drawnCount_ = 0;
        imageValid_ = true;
    }
    if (drawnCount_ < Count()) Paint(drawnCount_, map);
    // The painter shifts by half a pixel for crisp lines; the image must land on whole pixels.
    const QTransform& t = painter->transform();
    const QPointF shift(t.dx() - std::floor(t.dx()), t.dy() - std::floor(t.dy()));
    painter->drawImage(QPointF(area.topLeft()) - shift, image_);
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
            const std::int32_t owner = owner_[static_cast<std::size_t>(y) * w + x];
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
