// How every axis in Chart1 looks: the window's font, light lines and texts on the dark panel,
// dotted grid lines and ticks outside the plot, so none covers a point.
#pragma once

#include <QFont>

class QCPAxis;

namespace orbitscope {

void StyleAxis(QCPAxis* axis, const QFont& font);

}  // namespace orbitscope
