// The bifurcation curves of the stable cycle at a point of a region scan, traced within the
// region the chart shows with the picture's inputs as an analysis of the window (progress, Stop
// and Esc, errors reported) and drawn over the map. They stay through zooms and pans, and while
// a new picture is of the same map and start within the region they were traced in (F5, a
// recompute after zooming in, the history); any other picture takes them away. «каскад» and
// «языки Арнольда» ask for the longest period or the largest q and trace the branches too.
#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QWidget>

#include "engine/BifurcationCurves.h"
#include "ui/runs/ViewHost.h"

namespace orbitscope {

class CurvesPlot;

class ChartCurves : public QObject {
    Q_OBJECT
  public:
    explicit ChartCurves(const ViewHost& host);

    // Whether curves can be traced from the point under `chartPixel` now.
    bool Allowed(QPoint chartPixel) const;
    // Traces the curves from `from`, in place of any drawn, with `branches`.
    void Trace(PlanePoint from, CurveBranches branches = {});

    // The branches the menu offers: the cascade up to a period, the tongues up to a q.
    enum class Branch { Cascade, Tongues };
    // Asks for the branch's limit in a dialog, then traces from `from` with it.
    void AskAndTrace(PlanePoint from, Branch branch);
    // The dialog while it asks, else none.
    QWidget* Asking() const { return asking_.data(); }
    CurvesPlot& Plot() const { return *plot_; }

  signals:
    // A trace has ended, drawn or stopped or failed.
    void Ended();

  private:
    // What curves are traced for: the map, its start and the region.
    struct Source {
        MapParameters map;
        MapPoint start;
        PlaneRectangle region;
    };
    // The map and start of the picture's inputs and the region shown; raises ConvertError for
    // a box that does not read.
    Source Shown() const;
    // Whether the curves traced for `traced` are all there is of them in what `now` shows.
    static bool Covers(const Source& traced, const Source& now);
    void OnPicture(const NewPicture& picture);

    ViewHost host_;
    CurvesPlot* plot_;
    QPointer<QWidget> asking_;
    Source traced_;  // of the curves drawn
};

}  // namespace orbitscope
