/*
 * Turns the visible part of a chart into the inputs and the job of a new run. A table holds one
 * row per mode that can be recomputed, with its swept axes, step scale, job and counter; a mode
 * without a row yields nothing. ViewRecomputeOf() derives one step from the axis scales, then
 * writes the step and the limits as box texts over a copy of the last inputs.
 * ViewRecomputeStatus() later reads those same texts back, so the status line shows exactly what
 * the run was given.
 */
#include "ui/runs/ViewScan.h"

#include <qcustomplot.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "modes/StartCommand.h"
#include "modes/WorkModes.h"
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

// `value` rounded up to two significant digits, for a short step text.
Extended RoundedUp(double value) {
    const int exponent = static_cast<int>(std::floor(std::log10(value))) - 1;
    const Extended power = std::pow(10.0L, static_cast<Extended>(std::abs(exponent)));
    const Extended digits = exponent < 0 ? std::ceil(value * power) : std::ceil(value / power);
    return exponent < 0 ? digits / power : digits * power;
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

}  // namespace

bool RecomputesView(int workMode) {
    return RecomputeOf(workMode) != nullptr;
}

std::optional<ViewRecompute> ViewRecomputeOf(const FormInputs& last, const ComputationState& state,
                                             const VisibleRange& x, const VisibleRange& y) {
    const Recompute* recompute = RecomputeOf(last.workMode);
    if (recompute == nullptr) return std::nullopt;
    // One step serves both axes of a region, so the coarser one sets it. If x spans 3 over 700
    // pixels and y spans 1 over 500, x gives about 0.00429 a pixel; 1.5 of those make 0.00643,
    // rounded up to 0.0065.
    const double perPixel = std::max(PerPixel(x), recompute->y ? PerPixel(y) : 0.0);
    // A zero, negative or NaN scale must stop here, before RoundedUp() takes its logarithm.
    if (!(perPixel > 0)) return std::nullopt;
    const Extended step = RoundedUp(recompute->stepPixels * perPixel);
    ViewRecompute run{last, recompute->job(state), recompute->tiled};
    run.inputs.Text(kStepBox) = FloatToStr(step);
    SetLimits(run.inputs, recompute->x.boxes, x, step);
    if (recompute->y) SetLimits(run.inputs, recompute->y->boxes, y, step);
    return run;
}

std::optional<ViewRecompute> ViewRecomputeOf(const FormInputs& last, const ComputationState& state,
                                             QCustomPlot& chart) {
    const auto range = [](const QCPAxis* axis, int pixels) {
        return VisibleRange{axis->range().lower, axis->range().upper, pixels};
    };
    // A redraw lays the axes out, and one may still be queued after a zoom or a pan.
    for (const auto phase : {QCPLayoutElement::upPreparation, QCPLayoutElement::upMargins,
                             QCPLayoutElement::upLayout}) {
        // The phases run in this order because the margins found in one decide the axis rectangle
        // set in the next. The rectangle is read only after them, or its pixel counts could belong
        // to an earlier layout.
        chart.plotLayout()->update(phase);
    }
    const QRect area = chart.axisRect()->rect();
    return ViewRecomputeOf(last, state, range(chart.xAxis, area.width()),
                           range(chart.yAxis, area.height()));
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
