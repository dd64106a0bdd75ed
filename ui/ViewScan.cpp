/*
 * Turns the visible rectangle of a chart into the box texts of a scan. The chart's axis ranges and
 * pixel sizes give one step for both axes, and the step then gives the limits. The status text is
 * read back from those same boxes, so it shows the rounded values the scan uses.
 */
#include "ui/ViewScan.h"

#include <qcustomplot.h>

#include <algorithm>
#include <cmath>

#include "platform/NumberText.h"

namespace orbitscope {

namespace {
// Cells this many pixels wide, on the axis whose pixels are coarser.
constexpr double kCellPixels = 1.5;

// `value` rounded up to two significant digits, for a short step text.
Extended RoundedUp(double value) {
    // `value` must be above zero for the logarithm. For 0.0125 the exponent is -3, and 12.5 goes
    // up to 13, giving 0.013; for 251 it is 1, and 25.1 goes up to 26, giving 260.
    const int exponent = static_cast<int>(std::floor(std::log10(value))) - 1;
    const Extended power = std::pow(10.0L, static_cast<Extended>(std::abs(exponent)));
    const Extended digits = exponent < 0 ? std::ceil(value * power) : std::ceil(value / power);
    return exponent < 0 ? digits / power : digits * power;
}

QString Text(Box box, const FormInputs& inputs) {
    return QString::fromStdString(inputs.Text(box));
}
}  // namespace

std::optional<FormInputs> ViewScanInputs(const FormInputs& last, const VisibleRange& a1,
                                         const VisibleRange& a2) {
    // The coarser axis decides: 5 units over 600 pixels and 2 over 400 give 0.00833 and 0.005, so
    // the step is 0.0125 rounded up to 0.013. A size of zero pixels counts as one.
    const double perPixel = std::max((a1.upper - a1.lower) / std::max(a1.pixels, 1),
                                     (a2.upper - a2.lower) / std::max(a2.pixels, 1));
    // Negated so that a NaN is turned away too, before it reaches the logarithm.
    if (!(perPixel > 0)) return std::nullopt;
    const Extended step = RoundedUp(kCellPixels * perPixel);
    FormInputs inputs = last;
    inputs.Text(kStepBox) = FloatToStr(step);
    inputs.Text(kA1FromBox) = FloatToStr(a1.lower + step / 2);
    inputs.Text(kA1ToBox) = FloatToStr(a1.upper);
    inputs.Text(kA2FromBox) = FloatToStr(a2.lower + step / 2);
    inputs.Text(kA2ToBox) = FloatToStr(a2.upper);
    return inputs;
}

std::optional<FormInputs> ViewScanInputs(const FormInputs& last, const QCustomPlot& chart) {
    const auto range = [](const QCPAxis* axis, int pixels) {
        return VisibleRange{axis->range().lower, axis->range().upper, pixels};
    };
    const QRect area = chart.axisRect()->rect();
    return ViewScanInputs(last, range(chart.xAxis, area.width()),
                          range(chart.yAxis, area.height()));
}

QString ViewScanStatus(const FormInputs& inputs, std::size_t cells) {
    // The five texts go in with one call, so a percent sign and digit in one is not taken for
    // another's marker.
    return QStringLiteral("a1 %1 … %2; a2 %3 … %4; шаг %5; ячеек %6")
        .arg(Text(kA1FromBox, inputs), Text(kA1ToBox, inputs), Text(kA2FromBox, inputs),
             Text(kA2ToBox, inputs), Text(kStepBox, inputs))
        .arg(cells);
}

}  // namespace orbitscope
