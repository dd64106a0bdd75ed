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

struct ViewRecompute {
    // As the boxes would hold them for a Start of the same sweep; the texts the recompute does
    // not replace are the last run's.
    FormInputs inputs;
    BackgroundRun::Job job;
    bool tiled = false;  // its cells tile the view
};

// The recompute of the picture that `last` and `state` made, over the ranges `x` and `y`
// show. The first value of a sweep lies half a step in, so that cells tile the view and points
// stand in the middle of their pixels. None for a mode without one or a range that is empty.
std::optional<ViewRecompute> ViewRecomputeOf(const FormInputs& last, const ComputationState& state,
                                             const VisibleRange& x, const VisibleRange& y);
// The same over the ranges the chart's plot shows, at its size in pixels.
std::optional<ViewRecompute> ViewRecomputeOf(const FormInputs& last, const ComputationState& state,
                                             QCustomPlot& chart);

// "a1 … ; a2 … ; шаг …; ячеек …" for the region, "a2 … ; шаг …; точек …" for the diagram,
// once the recompute `inputs` describe has drawn `series`.
QString ViewRecomputeStatus(const FormInputs& inputs, const TPointSeries& series);

}  // namespace orbitscope
