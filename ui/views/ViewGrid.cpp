#include "ui/views/ViewGrid.h"

#include <qcustomplot.h>

#include <cmath>

#include "modes/WorkModes.h"
#include "platform/BoxText.h"
#include "ui/runs/ViewScan.h"

namespace orbitscope {

namespace {

// A cell a pixel, give or take what the plot's length changed by since the scan: longer tick
// labels, or the lines under the map wrapped anew.
constexpr double kPixelSlack = 1.1;

// Whether the cells from `from` to at most `to`, `step` apart, lie whole in what `axis` shows:
// each cell's square reaches half a step about its value, less a rounding's worth.
bool Shown(const QCPAxis& axis, double from, double to, double step) {
    const double half = step / 2 * (1 - 1e-6);
    return from - half >= axis.range().lower && to <= axis.range().upper + half;
}

// The chart, or the other plot of the picture where it is open and larger.
QCustomPlot& LargestPlot(const ViewHost& host) {
    QCustomPlot* other = host.otherPlot;
    if (other == nullptr || !other->isVisible()) return host.Plot();
    const QRect chart = host.Plot().axisRect()->rect(), larger = other->axisRect()->rect();
    return qint64{larger.width()} * larger.height() > qint64{chart.width()} * chart.height()
               ? *other
               : host.Plot();
}

bool OwnGridFits(const FormInputs& picture, const FormInputs& pixels, const QCustomPlot& plot) {
    if (picture.workMode != kSolutionRegion) return false;
    const double step = BoxToDouble(picture, kStepBox);
    if (!(step < BoxToDouble(pixels, kStepBox))) return false;
    if (!Shown(*plot.xAxis, BoxToDouble(picture, kA1FromBox), BoxToDouble(picture, kA1ToBox),
               step) ||
        !Shown(*plot.yAxis, BoxToDouble(picture, kA2FromBox), BoxToDouble(picture, kA2ToBox),
               step)) {
        return false;
    }
    const auto cells = [&picture, step](Box from, Box to) {
        return std::floor((BoxToDouble(picture, to) - BoxToDouble(picture, from)) / step) + 1;
    };
    const QRect area = plot.axisRect()->rect();
    return cells(kA1FromBox, kA1ToBox) <= kPixelSlack * area.width() &&
           cells(kA2FromBox, kA2ToBox) <= kPixelSlack * area.height();
}

}  // namespace

std::optional<FormInputs> ViewGridOf(const ViewHost& host) {
    QCustomPlot& plot = LargestPlot(host);
    const std::optional<ViewRecompute> pixels =
        ViewRecomputeOf(host.runs.RunInputs(), host.runs.State(), plot);
    if (!pixels) return std::nullopt;
    if (OwnGridFits(host.runs.RunInputs(), pixels->inputs, plot)) return host.runs.RunInputs();
    return pixels->inputs;
}

}  // namespace orbitscope
