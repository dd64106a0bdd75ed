// The tool window «Диаграмма вдоль отрезка»: the attractor diagram along a segment of the
// (a1, a2) plane, the parameter that varies across (SegmentAxis) and x up, a column per pixel
// of its plot, computed on every thread with its own progress line, «Стоп» and Esc. A drag towards
// the lower right or the wheel zooms into a part of the segment, which is computed anew at a column
// per pixel, a newer request stopping the one under way; a drag towards the upper left goes back to
// the whole segment. One window, shown again for each segment; it does not block the main window.
#pragma once

#include <QTimer>
#include <QWidget>

#include <memory>

#include "modes/AttractorDiagram.h"
#include "ui/tools/SegmentAxis.h"
#include "ui/tools/ToolRun.h"

class QCPColorMap;
class QCPRange;
class QCustomPlot;
class QLabel;
class QPushButton;
class QRubberBand;

namespace orbitscope {

class SegmentDiagramWindow : public QWidget {
    Q_OBJECT
  public:
    explicit SegmentDiagramWindow(QWidget* parent);

    // The whole segment, with the equation, coefficient and start values of `inputs`.
    void Show(const FormInputs& inputs, const ParameterSegment& segment);
    // The part from p = `from` to `to` of the segment, within 0 to 1.
    void Request(double from, double to);
    void Stop() { tool_->Stop(); }
    bool Running() const { return tool_->Running(); }
    // Steps dropped before the points are recorded; 1000 unless set.
    void SetTransient(unsigned steps) { transient_ = steps; }
    // Whether the wheel's turns wait to settle before the part they show is requested.
    bool Settling() const { return settle_.isActive(); }

    const ParameterSegment& Segment() const { return segment_; }
    // The diagram drawn and the part of the segment it covers.
    const AttractorDiagram* Diagram() const { return shown_.get(); }
    double ShownFrom() const { return shownFrom_; }
    double ShownTo() const { return shownTo_; }
    QCustomPlot* Chart() const { return chart_; }
    QCPColorMap* Map() const { return map_; }
    QLabel* Ends() const { return ends_; }
    QLabel* Status() const { return tool_->Status(); }
    QPushButton* StopButton() const { return tool_->StopButton(); }

  signals:
    // A run has ended: drawn, stopped or failed.
    void RunEnded();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // The part requested, computed and what it drew.
    struct Part {
        double from = 0, to = 1;
        std::shared_ptr<AttractorDiagram> diagram;
    };
    void Draw();
    bool OnMouse(QMouseEvent* event);
    // The segment's position under a pixel of the plot.
    double PositionAt(int pixel) const;
    // The axis range from p = `from` to `to`.
    QCPRange AxisRange(double from, double to) const;

    ParameterSegment segment_;
    SegmentAxis axis_;
    FormInputs inputs_;
    unsigned transient_ = AttractorDiagramOptions{}.transient;
    Part requested_;  // the last part asked for
    std::shared_ptr<const AttractorDiagram> shown_;
    double shownFrom_ = 0, shownTo_ = 1;

    QLabel* ends_;
    QCustomPlot* chart_;
    QCPColorMap* map_;
    QRubberBand* band_;
    ToolRun* tool_;
    QTimer settle_;  // the wheel turns in steps: compute once they stop
    bool dragging_ = false;
    QPoint dragStart_;
};

}  // namespace orbitscope
