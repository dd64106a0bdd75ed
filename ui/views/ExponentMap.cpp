// The exponent's map as an image of a pixel a cell, coloured on the ramp off the window's thread,
// and the scale in a column of its own between the plot and the legend.
#include "ui/views/ExponentMap.h"

#include <qcustomplot.h>

#include <cmath>

#include "platform/FloatingPoint.h"
#include "ui/chart/Colours.h"
#include "ui/views/ExponentValues.h"

namespace orbitscope {

namespace {

// Blue below 0, white at 0, red above (TColor is 0xBBGGRR), the steps closer near 0: the sign of
// λ1 is what matters most, and a wide range would leave small exponents a pale middle. The stops
// lie along [0, 1] with white at the middle; each half is stretched over its side of 0.
struct RampStop {
    double at;
    TColor colour;
};
constexpr RampStop kRamp[] = {{0, 0x613005},    {0.25, 0xAC6621}, {0.45, 0xDEC592}, {0.5, clWhite},
                              {0.55, 0x82A5F4}, {0.75, 0x2B18B2}, {1, 0x1F0067}};
// Apart from the panel, the ramp's ends and its white middle.
constexpr double kMiddle = 0.5;
constexpr TColor kDiverging = 0x505050;

QString ScaleLabel(const ExponentChoice& which) {
    return QString::fromUtf8(which.name) + QStringLiteral(" (тёмно-серый — орбита расходится)");
}

// The ramp with its white middle at `zero` (0 to 1 along the scale): each half keeps its steps
// over its own side of 0, so the two sides are scaled apart.
QCPColorGradient Ramp(double zero) {
    QCPColorGradient ramp;
    ramp.clearColorStops();
    for (const RampStop& stop : kRamp) {
        const double at = stop.at < kMiddle ? zero * stop.at / kMiddle
                                            : zero + ((1 - zero) * (stop.at - kMiddle) / kMiddle);
        if (stop.colour != clWhite) ramp.setColorStopAt(at, ToQColor(stop.colour));
    }
    // Last, so that a side without values leaves 0 white.
    ramp.setColorStopAt(zero, ToQColor(clWhite));
    ramp.setColorInterpolation(QCPColorGradient::ciRGB);
    return ramp;
}

// The ends of the scale: the middle span's, each side of 0 its own; a side without values
// mirrors the other, so that −∞ stays at the blue end.
QCPRange ScaleRange(const ExponentSpan& span) {
    const double low = span.low < 0 ? span.low : -(span.high > 0 ? span.high : 1);
    const double high = span.high > 0 ? span.high : -low;
    return {low, high};
}

}  // namespace

ViewLayer ExponentLayerOf(const ScanGrid& grid, const std::vector<OrbitExponent>& values,
                          Extended step, const ExponentChoice& which) {
    ViewLayer layer;
    layer.frame = CellFrame::Of(grid, step);
    if (layer.frame.Count() == 0) return layer;
    const QCPRange range = ScaleRange(MiddleSpan(values));
    QCPColorGradient ramp = Ramp(-range.lower / range.size());
    const auto columns = static_cast<std::size_t>(layer.frame.columns);
    const auto rows = static_cast<std::size_t>(layer.frame.rows);
    layer.image = QImage(static_cast<int>(columns), static_cast<int>(rows), QImage::Format_ARGB32);
    const QRgb diverging = ToQColor(kDiverging).rgba();
    for (std::size_t r = 0; r < rows; ++r) {
        auto* line = reinterpret_cast<QRgb*>(layer.image.scanLine(static_cast<int>(rows - 1 - r)));
        for (std::size_t c = 0; c < columns; ++c) {
            const OrbitExponent& value = values[r * columns + c];
            line[c] = !value ? diverging
                             : ramp.color(value->minusInfinity ? range.lower
                                                               : NarrowToDouble(value->value),
                                          range);
        }
    }
    layer.scale = ViewLayer::Scale{ScaleLabel(which), ramp, range};
    return layer;
}

ExponentMap::ExponentMap(QCustomPlot* chart, const ExponentChoice& which)
    : which_(which), cells_(new CellImage(chart)), scale_(chart) {}

void ExponentMap::Show(std::shared_ptr<const ViewLayer> layer,
                       std::shared_ptr<const std::vector<OrbitExponent>> values) {
    Hide();
    layer_ = std::move(layer);
    values_ = std::move(values);
    cells_->Show(layer_->frame, layer_->image);
    if (!layer_->scale) return;
    QCPColorScale* scale = scale_.Show(layer_->scale->label);
    scale->setGradient(layer_->scale->gradient);
    scale->setDataRange(layer_->scale->range);
}

void ExponentMap::Hide() {
    if (layer_ == nullptr) return;
    cells_->Clear();
    scale_.Hide();
    layer_.reset();
    values_.reset();
}

QString ExponentMap::ReadoutAt(double a1, double a2) const {
    if (layer_ == nullptr) return {};
    const std::optional<std::uint64_t> cell = layer_->frame.CellAt(a1, a2);
    if (!cell) return {};
    const OrbitExponent& value = (*values_)[*cell];
    const QString name = QString::fromUtf8(which_.name);
    if (!value) return name + QStringLiteral(": орбита расходится");
    return name + QStringLiteral(" = ") + ExponentText(*value);
}

}  // namespace orbitscope
