// What the chart's views and the tools opened from it see of the window: the chart, the
// picture on it with the inputs that made it, the carrier of the runs, the status line, the
// window their actions and shortcuts belong to, and the colour key beside the chart.
#pragma once

#include "modes/WorkModes.h"
#include "ui/chart/Chart.h"
#include "ui/runs/RunCarrier.h"
#include "ui/runs/StatusLabel.h"

class QWidget;

namespace orbitscope {

class ColourKey;
class ViewLayers;

struct ViewHost {
    ChartController& chart;
    RunCarrier& runs;
    StatusLabel& status;
    QWidget& window;
    ColourKey* key = nullptr;  // once made, before the views
    // What the views draw, for the other plots of the picture; made with the views.
    ViewLayers* layers = nullptr;
    // Another plot of the picture, larger than the chart, once open.
    QCustomPlot* otherPlot = nullptr;

    QCustomPlot& Plot() const { return *chart.Plot(); }
    TPointSeries& Series() const { return *chart.Series(); }
    // Whether the chart shows a picture of `mode` whose run has ended, so that the inputs and
    // the state describe it.
    bool Shows(WorkMode mode) const { return !runs.Running() && runs.RunInputs().workMode == mode; }
    // Whether it shows a region scan that has drawn points, whose cells can be looked into.
    bool ShowsScannedPoints() const;
};

}  // namespace orbitscope
