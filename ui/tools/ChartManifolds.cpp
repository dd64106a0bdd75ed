/*
 * Grows a saddle's manifolds from the point under the mouse and draws them over the chart. Grow
 * takes the parameters, the point and the limits from the inputs and the view before the analysis
 * starts. The job fills a shared result, and the success callback sums it up on the status line
 * and hands it to the overlay, which the next picture clears.
 */
#include "ui/tools/ChartManifolds.h"

#include <qcustomplot.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "platform/BoxText.h"
#include "platform/NumberText.h"
#include "ui/chart/ManifoldsPlot.h"

namespace orbitscope {

namespace {

// Points along the view's diagonal at the finest: each step a few pixels at most.
constexpr double kStepsAcrossView = 400;

}  // namespace

// Measured in the plot's coordinates, not pixels: axes spanning 3 and 4 have a diagonal of 5,
// which gives a length of 10 and a largest step of 0.0125.
ManifoldControl ManifoldControlFor(const QCustomPlot& plot) {
    const double diagonal = std::hypot(plot.xAxis->range().size(), plot.yAxis->range().size());
    ManifoldControl control;
    control.length = 2 * diagonal;
    control.largestStep = diagonal / kStepsAcrossView;
    return control;
}

QString ManifoldsSummary(const SaddleManifolds& manifolds) {
    const Saddle& saddle = manifolds.saddle;
    return QStringLiteral("Седло периода %1: мультипликаторы %2 и %3; ветвей %4")
        .arg(saddle.period)
        .arg(QString::fromStdString(FloatToStr(saddle.multipliers[0].re)),
             QString::fromStdString(FloatToStr(saddle.multipliers[1].re)))
        .arg(manifolds.branches.size());
}

ChartManifolds::ChartManifolds(const ViewHost& host)
    : QObject(&host.window), host_(host), plot_(new ManifoldsPlot(&host.Plot())) {
    connect(&host.runs, &RunCarrier::PictureChanged, this, [this] { plot_->Clear(); });
}

bool ChartManifolds::Allowed(QPoint chartPixel) const {
    return host_.Shows(kPoincare) && host_.Plot().axisRect()->rect().contains(chartPixel);
}

void ChartManifolds::Grow(QPoint chartPixel) {
    plot_->Clear();
    const FormInputs& inputs = host_.runs.RunInputs();
    const WorkModeEntry& poincare = kWorkModes[kPoincare];
    OrbitInputs orbit(inputs);
    const MapParameters map = ParametersOf(orbit, BoxToFloat(inputs, poincare.a1.from),
                                           BoxToFloat(inputs, poincare.a2.from));
    // The plot's (x, y) is (x(n), x(n+1)).
    const QCustomPlot& plot = host_.Plot();
    // So the later value, x(n+1), is read from the vertical axis and goes first.
    const MapPoint near{plot.yAxis->pixelToCoord(chartPixel.y()),
                        plot.xAxis->pixelToCoord(chartPixel.x())};
    const ManifoldControl control = ManifoldControlFor(plot);
    auto grown = std::make_shared<SaddleManifolds>();
    const auto ended = [this] { emit Ended(); };
    host_.runs.StartAnalysis(
        [grown, map, near, control](ComputationState&, const Form&, const RunOptions& run) {
            *grown = ManifoldsNear(map, near, kWindowSaddlePeriods, control, run);
        },
        [this, grown, ended] {
            // The summary must be made before the next line moves the manifolds out.
            host_.status.setText(ManifoldsSummary(*grown));
            plot_->Show(std::move(*grown));
            ended();
        },
        ended);
}

}  // namespace orbitscope
