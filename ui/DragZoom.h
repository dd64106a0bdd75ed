// What a left drag on a chart asks for, the same on the main chart and in the tool windows:
// towards the lower right, to zoom into the rectangle it spans; towards the upper left, to go
// back; within a few pixels, nothing.
#pragma once

#include <QPoint>

namespace orbitscope {

// A press and release this close together is a click.
inline constexpr int kDragThreshold = 3;

enum class DragZoom { None, In, Back };

// `delta` runs from where the drag began to where it ended.
inline DragZoom DragZoomOf(QPoint delta) {
    if (delta.x() > kDragThreshold && delta.y() > kDragThreshold) return DragZoom::In;
    if (delta.x() < -kDragThreshold || delta.y() < -kDragThreshold) return DragZoom::Back;
    return DragZoom::None;
}

}  // namespace orbitscope
