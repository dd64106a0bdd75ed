#include "ui/views/ViewGrid.h"

#include <qcustomplot.h>

#include <cmath>

#include "modes/WorkModes.h"
#include "platform/BoxText.h"
#include "ui/runs/ViewScan.h"

namespace orbitscope {

namespace {

// Whether `plot` has a pixel for each of `columns` and `rows` cells along its axes.
bool HasPixelsFor(const QCustomPlot& plot, double columns, double rows) {
    const QRect area = plot.axisRect()->rect();
    return columns <= area.width() && rows <= area.height();
}

// Whether the cells from `from` to at most `to`, `step` apart, lie whole in what `axis` shows:
// each cell's square reaches half a step about its value, less a rounding's worth.
bool Shown(const QCPAxis& axis, double from, double to, double step) {
    const double half = step / 2 * (1 - 1e-6);
    return from - half >= axis.range().lower && to <= axis.range().upper + half;
}

bool OwnGridFits(const ViewHost& host, const FormInputs& picture, const FormInputs& pixels) {
    if (picture.workMode != kSolutionRegion) return false;
    const double step = BoxToDouble(picture, kStepBox);
    if (!(step < BoxToDouble(pixels, kStepBox))) return false;
    const QCustomPlot& chart = host.Plot();
    if (!Shown(*chart.xAxis, BoxToDouble(picture, kA1FromBox), BoxToDouble(picture, kA1ToBox),
               step) ||
        !Shown(*chart.yAxis, BoxToDouble(picture, kA2FromBox), BoxToDouble(picture, kA2ToBox),
               step)) {
        return false;
    }
    const auto cells = [&picture, step](Box from, Box to) {
        return std::floor((BoxToDouble(picture, to) - BoxToDouble(picture, from)) / step) + 1;
    };
    const double columns = cells(kA1FromBox, kA1ToBox), rows = cells(kA2FromBox, kA2ToBox);
    return HasPixelsFor(chart, columns, rows) ||
           (host.otherPlot != nullptr && host.otherPlot->isVisible() &&
            HasPixelsFor(*host.otherPlot, columns, rows));
}

}  // namespace

std::optional<FormInputs> ViewGridOf(const ViewHost& host) {
    const std::optional<ViewRecompute> pixels =
        ViewRecomputeOf(host.runs.RunInputs(), host.runs.State(), host.Plot());
    if (!pixels) return std::nullopt;
    if (OwnGridFits(host, host.runs.RunInputs(), pixels->inputs)) return host.runs.RunInputs();
    return pixels->inputs;
}

}  // namespace orbitscope
