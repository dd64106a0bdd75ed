// Shift with the left button dragged over the chart draws a segment of the plane: a rubber line
// follows the pointer and, on release, Drawn gives its ends in plot coordinates. Any other
// press goes on to the chart's own zoom and pan, and the pointer readout keeps following.
#pragma once

#include <QObject>
#include <QPoint>

#include <functional>

#include "modes/AttractorDiagram.h"

class QCPItemLine;
class QCustomPlot;

namespace orbitscope {

class SegmentDrag : public QObject {
    Q_OBJECT
  public:
    // Only while `allowed` says so; installed after the chart's controller, it sees the
    // mouse first.
    SegmentDrag(QCustomPlot* chart, std::function<bool()> allowed);

    // The line drawn last, taken off the chart.
    void Clear();
    // Draws `segment`'s line as a drag would have left it, without saying so.
    void Show(const ParameterSegment& segment);
    bool LineShown() const;

  signals:
    // (a1, a2) at the press is the segment's p = 0, at the release its p = 1.
    void Drawn(const orbitscope::ParameterSegment& segment);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void MoveEnd(QPoint pixel);
    QCPItemLine* Line();  // made when first wanted, so the chart holds no item else

    QCustomPlot* chart_;
    std::function<bool()> allowed_;
    QCPItemLine* line_ = nullptr;  // while a segment is drawn
    bool dragging_ = false;
    QPoint start_;
};

}  // namespace orbitscope
