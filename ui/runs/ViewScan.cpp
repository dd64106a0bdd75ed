#include "ui/runs/ViewScan.h"

#include <qcustomplot.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "modes/StartCommand.h"
#include "modes/WorkModes.h"
#include "platform/FloatingPoint.h"
#include "platform/NumberText.h"
#include "ui/chart/PointSeries.h"

namespace orbitscope {

namespace {

// An axis along which a parameter is swept.
struct SweptAxis {
    const char* name;  // as the status line names the parameter
    ParameterSource boxes;
};

// The functions are plain pointers made from lambdas without captures, which lets the whole table
// be constexpr. The job is built from the state at the time of the request, so a row can fix
// values that the new inputs will no longer hold.
struct Recompute {
    WorkMode mode;
    SweptAxis x;
    std::optional<SweptAxis> y;  // none: the axis of the iterates' values
    double stepPixels;           // on the swept axis whose pixels are coarser
    bool tiled;
    const char* counted;  // what the status line counts
    std::size_t (*count)(const TPointSeries& series);
    BackgroundRun::Job (*job)(const ComputationState& state);
};

// The diagram's a1 comes from the box that also begins the sweep, whose text the recompute
// replaces: it keeps the value the last run drew with instead.
constexpr std::array<Recompute, 2> kRecomputes{{
    {kSolutionRegion,
     {"a1", kWorkModes[kSolutionRegion].a1},
     SweptAxis{"a2", kWorkModes[kSolutionRegion].a2},
     1.5,
     true,
     "ячеек",
     [](const TPointSeries& series) { return series.CellCount(); },
     [](const ComputationState&) { return BackgroundRun::Job(RunStart); }},
    {kBifurcation,
     {"a2", kWorkModes[kBifurcation].a2},
     std::nullopt,
     1.0,
     false,
     "точек",
     [](const TPointSeries& series) { return series.Count(); },
     [](const ComputationState& state) {
         // a1 is copied into the job when it is made, so the job does not depend on the caller's
         // state object living on or staying unchanged until the run begins.
         return BackgroundRun::Job([a1 = state.engine.A1](ComputationState& run, const Form& form,
                                                          const RunOptions& options) {
             RunBifurcationAt(a1, run, form, options);
         });
     }},
}};

const Recompute* RecomputeOf(int workMode) {
    const auto entry = std::find_if(kRecomputes.begin(), kRecomputes.end(),
                                    [workMode](const Recompute& r) { return r.mode == workMode; });
    return entry == kRecomputes.end() ? nullptr : &*entry;
}

// `value` rounded up to `digits` significant digits, for a short step text.
Extended RoundedUp(double value, int digits) {
    const int exponent = static_cast<int>(std::floor(std::log10(value))) - (digits - 1);
    const Extended power = std::pow(10.0L, static_cast<Extended>(std::abs(exponent)));
    const Extended kept = exponent < 0 ? std::ceil(value * power) : std::ceil(value / power);
    return exponent < 0 ? kept / power : kept * power;
}

// A chart with no width yet counts as one pixel, which avoids a division by zero.
double PerPixel(const VisibleRange& range) {
    return (range.upper - range.lower) / std::max(range.pixels, 1);
}

// For a range from 0 to 1 and a step of 0.01 the sweep starts at 0.005 and its limit stays 1. The
// upper box is dereferenced unchecked, so a parameter named in the table must have one.
void SetLimits(FormInputs& inputs, const ParameterSource& boxes, const VisibleRange& range,
               Extended step) {
    inputs.Text(boxes.from) = FloatToStr(range.lower + step / 2);
    inputs.Text(*boxes.to) = FloatToStr(range.upper);
}

QString Text(Box box, const FormInputs& inputs) {
    return QString::fromStdString(inputs.Text(box));
}

QString LimitsText(const SweptAxis& axis, const FormInputs& inputs) {
    return QStringLiteral("%1 %2 … %3; ")
        .arg(QString::fromUtf8(axis.name), Text(axis.boxes.from, inputs),
             Text(*axis.boxes.to, inputs));
}

ViewRecompute RecomputeAt(const Recompute& recompute, const FormInputs& last,
                          const ComputationState& state, const VisibleRange& x,
                          const VisibleRange& y, Extended step) {
    ViewRecompute run{last, recompute.job(state), recompute.tiled, std::nullopt};
    run.inputs.Text(kStepBox) = FloatToStr(step);
    SetLimits(run.inputs, recompute.x.boxes, x, step);
    if (recompute.y) SetLimits(run.inputs, recompute.y->boxes, y, step);
    return run;
}

// A redraw lays the axes out, and one may still be queued after a zoom or a pan.
void LayOut(QCustomPlot& chart) {
    for (const auto phase : {QCPLayoutElement::upPreparation, QCPLayoutElement::upMargins,
                             QCPLayoutElement::upLayout}) {
        chart.plotLayout()->update(phase);
    }
}

VisibleRange RangeOf(const QCPAxis* axis, int pixels) {
    return {axis->range().lower, axis->range().upper, pixels};
}

// Enough for tick labels a digit or a sign longer and back.
constexpr int kLayoutPasses = 3;

// `range` widened about its middle to `step` a pixel.
VisibleRange Widened(const VisibleRange& range, Extended step) {
    const double middle = (range.lower + range.upper) / 2;
    const double half = NarrowToDouble(step) * range.pixels / 2;
    return {middle - half, middle + half, range.pixels};
}

}  // namespace

bool RecomputesView(int workMode) {
    return RecomputeOf(workMode) != nullptr;
}

std::optional<ViewRecompute> ViewRecomputeOf(const FormInputs& last, const ComputationState& state,
                                             const VisibleRange& x, const VisibleRange& y) {
    const Recompute* recompute = RecomputeOf(last.workMode);
    if (recompute == nullptr) return std::nullopt;
    const double perPixel = std::max(PerPixel(x), recompute->y ? PerPixel(y) : 0.0);
    if (!(perPixel > 0)) return std::nullopt;
    return RecomputeAt(*recompute, last, state, x, y,
                       RoundedUp(recompute->stepPixels * perPixel, 2));
}

std::optional<ViewRecompute> ViewRecomputeOf(const FormInputs& last, const ComputationState& state,
                                             QCustomPlot& chart) {
    LayOut(chart);
    const QRect area = chart.axisRect()->rect();
    return ViewRecomputeOf(last, state, RangeOf(chart.xAxis, area.width()),
                           RangeOf(chart.yAxis, area.height()));
}

std::optional<ViewRecompute> CellPerPixelRecomputeOf(const FormInputs& last,
                                                     const ComputationState& state,
                                                     QCustomPlot& plot) {
    const Recompute* recompute = RecomputeOf(last.workMode);
    if (recompute == nullptr || !recompute->y) return ViewRecomputeOf(last, state, plot);
    LayOut(plot);
    QRect area = plot.axisRect()->rect();
    const QCPRange shownX = plot.xAxis->range(), shownY = plot.yAxis->range();
    // Wider ranges may take longer tick labels, and the plot's margins with them: the pixels
    // are counted again until they stay.
    for (int pass = 0;; ++pass) {
        const VisibleRange x{shownX.lower, shownX.upper, area.width()};
        const VisibleRange y{shownY.lower, shownY.upper, area.height()};
        const double perPixel = std::max(PerPixel(x), PerPixel(y));
        if (!(perPixel > 0)) return std::nullopt;
        // Three digits: the step is at most a hundredth over the coarser axis' pixel.
        const Extended step = RoundedUp(perPixel, 3);
        const VisibleRange wideX = Widened(x, step), wideY = Widened(y, step);
        plot.xAxis->setRange(wideX.lower, wideX.upper);
        plot.yAxis->setRange(wideY.lower, wideY.upper);
        LayOut(plot);
        const QRect laidOut = plot.axisRect()->rect();
        if (laidOut.size() == area.size() || pass == kLayoutPasses) {
            ViewRecompute run = RecomputeAt(*recompute, last, state, wideX, wideY, step);
            run.ranges = ShownRanges{wideX.lower, wideX.upper, wideY.lower, wideY.upper};
            return run;
        }
        area = laidOut;
    }
}

QString ViewRecomputeStatus(const FormInputs& inputs, const TPointSeries& series) {
    const Recompute* recompute = RecomputeOf(inputs.workMode);
    if (recompute == nullptr) return {};
    QString text = LimitsText(recompute->x, inputs);
    if (recompute->y) text += LimitsText(*recompute->y, inputs);
    // The first arg() fills %1 and %2 together, leaving %3 for the count taken from the drawn
    // series.
    return text + QStringLiteral("шаг %1; %2 %3")
                      .arg(Text(kStepBox, inputs), QString::fromUtf8(recompute->counted))
                      .arg(recompute->count(series));
}

}  // namespace orbitscope
