// After a region scan, Shift and a left drag draw a segment of the (a1, a2) plane on the chart;
// on release the tool window «Диаграмма вдоль отрезка» shows the attractor diagram along it,
// with the inputs of the scan. The segment stays drawn until a new picture begins.
#pragma once

#include <QObject>

#include "ui/runs/ViewHost.h"

namespace orbitscope {

class SegmentDiagramWindow;
class SegmentDrag;

class SegmentDiagrams : public QObject {
    Q_OBJECT
  public:
    explicit SegmentDiagrams(const ViewHost& host);

    SegmentDrag* Drag() const { return drag_; }
    // The tool window, once opened.
    SegmentDiagramWindow* Window() const { return window_; }

  private:
    ViewHost host_;
    SegmentDrag* drag_;
    SegmentDiagramWindow* window_ = nullptr;
};

}  // namespace orbitscope
