/*
 * Filters the chart's mouse events to draw one line and report it as a segment. A press with Shift
 * starts the drag and places both ends, moves shift the far end, and the release either emits
 * Drawn or, after too short a way, removes the line. The press and release of a drag are
 * swallowed, while moves go on to the chart.
 */
#include "ui/tools/SegmentDrag.h"

#include <QMouseEvent>

#include <qcustomplot.h>

#include <cmath>
#include <utility>

namespace orbitscope {

namespace {

// Shorter than this, a release is taken for a click.
constexpr double kShortestPixels = 4;

}  // namespace

SegmentDrag::SegmentDrag(QCustomPlot* chart, std::function<bool()> allowed)
    : QObject(chart), chart_(chart), allowed_(std::move(allowed)) {
    chart->installEventFilter(this);
}

void SegmentDrag::Clear() {
    if (line_ == nullptr) return;
    // removeItem deletes the item, so the pointer is emptied in the same step and the next Line()
    // makes a new one.
    chart_->removeItem(std::exchange(line_, nullptr));
    chart_->replot(QCustomPlot::rpQueuedReplot);
}

QCPItemLine* SegmentDrag::Line() {
    if (line_ == nullptr) {
        line_ = new QCPItemLine(chart_);
        line_->setPen(QPen(Qt::white, 2));
        line_->setSelectable(false);
    }
    return line_;
}

void SegmentDrag::Show(const ParameterSegment& segment) {
    Line()->start->setCoords(static_cast<double>(segment.a1From),
                             static_cast<double>(segment.a2From));
    // Line() above has made the item if there was none, so line_ can be used directly.
    line_->end->setCoords(static_cast<double>(segment.a1To), static_cast<double>(segment.a2To));
    chart_->replot(QCustomPlot::rpQueuedReplot);
}

bool SegmentDrag::LineShown() const {
    return line_ != nullptr;
}

void SegmentDrag::MoveEnd(QPoint pixel) {
    line_->end->setPixelPosition(pixel);
    chart_->replot(QCustomPlot::rpQueuedReplot);
}

bool SegmentDrag::eventFilter(QObject* watched, QEvent* event) {
    if (watched != chart_) return false;
    switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            // Permission is asked last and only at the press, so a drag once begun runs to its
            // release.
            if (mouse->button() != Qt::LeftButton ||
                !mouse->modifiers().testFlag(Qt::ShiftModifier) || !allowed_()) {
                return false;
            }
            start_ = mouse->position().toPoint();
            dragging_ = true;
            // The ends are set in pixels but held in plot coordinates, so the line stays on its
            // place in the plane when the chart is zoomed.
            Line()->start->setPixelPosition(start_);
            MoveEnd(start_);
            return true;
        }
        case QEvent::MouseMove:
            // The readout follows the pointer underneath.
            if (dragging_) MoveEnd(static_cast<QMouseEvent*>(event)->position().toPoint());
            return false;
        case QEvent::MouseButtonRelease: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (!dragging_ || mouse->button() != Qt::LeftButton) return false;
            dragging_ = false;
            const QPoint end = mouse->position().toPoint();
            const QPoint delta = end - start_;
            // A way of (2, 3) pixels is about 3.6 long and counts as a click, one of (4, 0) as a
            // drag. The click also takes away an earlier segment, whose line the press has reused.
            if (std::hypot(delta.x(), delta.y()) < kShortestPixels) {
                Clear();
                return true;
            }
            MoveEnd(end);
            const QCPAxis* a1 = chart_->xAxis;
            const QCPAxis* a2 = chart_->yAxis;
            emit Drawn({a1->pixelToCoord(start_.x()), a2->pixelToCoord(start_.y()),
                        a1->pixelToCoord(end.x()), a2->pixelToCoord(end.y())});
            return true;
        }
        default:
            return false;
    }
}

}  // namespace orbitscope
