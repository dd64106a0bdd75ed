// The exponent's map in the chart library's terms: two colour maps, one of values and one of
// diverging cells over it, and the scale in a column of its own between the plot and the legend.
#include "ui/views/ExponentMap.h"

#include <qcustomplot.h>

#include <cmath>

#include "platform/FloatingPoint.h"
#include "ui/chart/Colours.h"
#include "ui/views/ExponentValues.h"
#include "ui/views/MapCells.h"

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

QCPColorGradient Plain(TColor colour) {
    QCPColorGradient plain;
    plain.clearColorStops();
    plain.setColorStopAt(0, ToQColor(colour));
    plain.setColorStopAt(1, ToQColor(colour));
    return plain;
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

void ExponentMap::Show(const ScanGrid& grid, std::vector<OrbitExponent> values) {
    Hide();
    values_ = std::move(values);
    if (grid.PointCount() == 0) return;
    const int columns = static_cast<int>(grid.columns.values.size());
    const int rows = static_cast<int>(grid.rows.values.size());

    const QCPRange range = ScaleRange(MiddleSpan(values_));
    map_ = CellLayer(chart_, MapDataOf(grid));
    diverging_ = CellLayer(chart_, MapDataOf(grid));
    diverging_->setGradient(Plain(kDiverging));
    diverging_->setDataRange(QCPRange(0, 1));
    diverging_->data()->fillAlpha(0);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const OrbitExponent& value = values_[static_cast<std::size_t>(r) * columns + c];
            if (!value) {
                diverging_->data()->setAlpha(c, r, 255);
                map_->data()->setCell(c, r, 0);
            } else {
                map_->data()->setCell(
                    c, r, value->minusInfinity ? range.lower : NarrowToDouble(value->value));
            }
        }
    }

    QCPColorScale* scale = scale_.Show(ScaleLabel(which_));
    // The map takes the scale's gradient and range once linked to it.
    map_->setColorScale(scale);
    scale->setGradient(Ramp(-range.lower / range.size()));
    scale->setDataRange(range);
}

void ExponentMap::Hide() {
    if (map_ == nullptr) return;
    chart_->removePlottable(diverging_);
    chart_->removePlottable(map_);
    map_ = diverging_ = nullptr;
    scale_.Hide();
    values_.clear();
}

QString ExponentMap::ReadoutAt(double a1, double a2) const {
    if (map_ == nullptr) return {};
    const std::optional<std::size_t> cell = MapCellAt(*map_->data(), a1, a2);
    if (!cell) return {};
    const OrbitExponent& value = values_[*cell];
    const QString name = QString::fromUtf8(which_.name);
    if (!value) return name + QStringLiteral(": орбита расходится");
    return name + QStringLiteral(" = ") + ExponentText(*value);
}

}  // namespace orbitscope
