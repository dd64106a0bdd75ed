// After a region scan, Shift and a left drag draw a segment of the (a1, a2) plane on the chart;
// on release the tool window «Диаграмма вдоль отрезка» shows the attractor diagram along it,
// with the inputs of the scan. The segment stays drawn until a new picture begins. The chart's
// menu entry «Диаграмма вдоль отрезка…» asks for the ends as numbers instead, for a segment no
// drag would hit exactly.
#pragma once

#include <QObject>

#include "modes/AttractorDiagram.h"
#include "ui/runs/ViewHost.h"

class QAction;
class QMenu;

namespace orbitscope {

class SegmentDiagramWindow;
class SegmentDrag;
class SegmentEndsDialog;

class SegmentDiagrams : public QObject {
    Q_OBJECT
  public:
    explicit SegmentDiagrams(const ViewHost& host);

    SegmentDrag* Drag() const { return drag_; }
    // The tool window, once opened.
    SegmentDiagramWindow* Window() const { return window_; }
    QAction* EndsAction() const { return endsAction_; }
    SegmentEndsDialog* EndsDialog() const { return endsDialog_; }
    // Adds the entry to the chart's menu, which enables it as it opens.
    void AddTo(QMenu& menu);
    // Lets Shift with a left drag draw segments on `plot`, another view of the picture, too: a
    // segment drawn on either is shown on both.
    void DrawIn(QCustomPlot* plot);
    // The drag on DrawIn's plot, once given.
    SegmentDrag* OtherDrag() const { return other_; }

  private:
    // The plane is the region scan's, and its inputs are known once the scan has ended.
    bool Allowed() const { return host_.Shows(kSolutionRegion); }
    void ShowDiagram(const ParameterSegment& segment);

    ViewHost host_;
    SegmentDrag* drag_;
    SegmentDrag* other_ = nullptr;
    QAction* endsAction_;
    SegmentEndsDialog* endsDialog_;
    SegmentDiagramWindow* window_ = nullptr;
};

}  // namespace orbitscope
