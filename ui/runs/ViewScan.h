// A recompute of what the chart shows: the inputs of the last run with the swept parameters'
// limits and the step replaced by texts that cover the visible ranges at the pixels' scale, the
// run that draws it, and the status line's account of it. The region scan covers the
// rectangle with cells of one to two pixels, the bifurcation diagram the a2 range with a step
// of about one pixel.
#pragma once

#include <QString>

#include <optional>

#include "modes/ComputationState.h"
#include "platform/Form.h"
#include "ui/runs/BackgroundRun.h"

class QCustomPlot;

namespace orbitscope {

class TPointSeries;

struct VisibleRange {
    double lower = 0, upper = 0;
    int pixels = 0;  // the chart's length along it
};

// Whether the pictures of `workMode` can be recomputed over the view.
bool RecomputesView(int workMode);

// The ranges the plots of the picture are to show.
struct ShownRanges {
    double xLower = 0, xUpper = 0, yLower = 0, yUpper = 0;
};

struct ViewRecompute {
    // As the boxes would hold them for a Start of the same sweep; the texts the recompute does
    // not replace are the last run's.
    FormInputs inputs;
    BackgroundRun::Job job;
    bool tiled = false;  // its cells tile the view
    // The ranges its cells tile when they are not those shown; none: those shown.
    std::optional<ShownRanges> ranges;
};

// The recompute of the picture that `last` and `state` made, over the ranges `x` and `y`
// show. The first value of a sweep lies half a step in, so that cells tile the view and points
// stand in the middle of their pixels. None for a mode without one or a range that is empty.
std::optional<ViewRecompute> ViewRecomputeOf(const FormInputs& last, const ComputationState& state,
                                             const VisibleRange& x, const VisibleRange& y);
// The same over the ranges the chart's plot shows, at its size in pixels.
std::optional<ViewRecompute> ViewRecomputeOf(const FormInputs& last, const ComputationState& state,
                                             QCustomPlot& chart);

// The region scan at a cell a pixel of `plot` along both axes with one step, the coarser axis'
// pixel rounded up to three digits: the finer axis' range is widened about its middle, so that
// both show a step a pixel and the cells tile the plot, which is given those ranges. Other modes
// as over the chart.
std::optional<ViewRecompute> CellPerPixelRecomputeOf(const FormInputs& last,
                                                     const ComputationState& state,
                                                     QCustomPlot& plot);

// "a1 … ; a2 … ; шаг …; ячеек …" for the region, "a2 … ; шаг …; точек …" for the diagram,
// once the recompute `inputs` describe has drawn `series`.
QString ViewRecomputeStatus(const FormInputs& inputs, const TPointSeries& series);

}  // namespace orbitscope
