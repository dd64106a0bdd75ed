// How the main chart and the tool windows' charts answer the mouse. A left drag towards the
// lower right zooms into the rectangle it spans, towards the upper left goes back, within a few
// pixels is a click; each notch of the wheel away from the user zooms in by a fixed factor, and
// a recompute waits until the turns have stopped.
#pragma once

#include <QPoint>

#include <cmath>

namespace orbitscope {

// A press and release this close together is a click.
inline constexpr int kDragThreshold = 3;

// Each range shrinks to this share of itself per notch away from the user.
inline constexpr double kWheelZoomPerNotch = 0.8;
// The wheel turns in steps: what follows a zoom waits this long after the last.
inline constexpr int kSettleMilliseconds = 150;

enum class DragZoom { None, In, Back };

// `delta` runs from where the drag began to where it ended.
inline DragZoom DragZoomOf(QPoint delta) {
    if (delta.x() > kDragThreshold && delta.y() > kDragThreshold) return DragZoom::In;
    if (delta.x() < -kDragThreshold || delta.y() < -kDragThreshold) return DragZoom::Back;
    return DragZoom::None;
}

// The factor a wheel turned by `angleDelta` (eighths of a degree, 120 a notch) scales a range by.
inline double WheelZoomFactor(int angleDelta) {
    return std::pow(kWheelZoomPerNotch, angleDelta / 120.0);
}

}  // namespace orbitscope
