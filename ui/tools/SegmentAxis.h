// What the horizontal axis of «Диаграмма вдоль отрезка» shows: the parameter that varies along
// the segment, a2 where both do, with a1 given as a line in it; p where neither does.
#pragma once

#include <QString>

#include "modes/AttractorDiagram.h"

namespace orbitscope {

struct SegmentAxis {
    QString name;             // a1, a2 or p
    QString label;            // the name, with a1's line in a2 where both vary
    double from = 0, to = 1;  // the values at p = 0 and p = 1

    double At(double p) const { return from + (p * (to - from)); }
    double PositionOf(double value) const { return (value - from) / (to - from); }
};

SegmentAxis AxisOf(const ParameterSegment& segment);

}  // namespace orbitscope
