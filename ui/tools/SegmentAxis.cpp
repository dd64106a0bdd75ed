/*
 * Chooses the parameter that a segment's horizontal axis runs over, a2 before a1, and gives its
 * values at both ends together with the text for the label.
 */
#include "ui/tools/SegmentAxis.h"

#include <cmath>

#include "platform/NumberText.h"

namespace orbitscope {

namespace {

QString Number(Extended value) {
    return QString::fromStdString(FloatToStr(value));
}

// a1 = k·a2 + c through both ends.
QString LineOfA1(const ParameterSegment& segment) {
    // Needs a2 to differ between the ends, which AxisOf checks first. From (1, 0) to (3, 4), as
    // (a1, a2), k is 0.5 and c is 1.
    const Extended k = (segment.a1To - segment.a1From) / (segment.a2To - segment.a2From);
    const Extended c = segment.a1From - (k * segment.a2From);
    QString line = QStringLiteral("a1 = %1·a2").arg(Number(k));
    if (c != 0)
        line += (c > 0 ? QStringLiteral(" + ") : QStringLiteral(" - ")) + Number(std::fabs(c));
    return line;
}

}  // namespace

SegmentAxis AxisOf(const ParameterSegment& segment) {
    // Compared as the axis holds them: ends apart only beyond a double are one value to it.
    const double a1From = static_cast<double>(segment.a1From);
    const double a1To = static_cast<double>(segment.a1To);
    const double a2From = static_cast<double>(segment.a2From);
    const double a2To = static_cast<double>(segment.a2To);
    if (a2From != a2To) {
        const QString name = QStringLiteral("a2");
        const QString label =
            a1From == a1To ? name : QStringLiteral("a2 (%1)").arg(LineOfA1(segment));
        return {name, label, a2From, a2To};
    }
    if (a1From != a1To) return {QStringLiteral("a1"), QStringLiteral("a1"), a1From, a1To};
    // The range 0 to 1 keeps PositionOf from dividing by zero when both ends are the same point.
    return {QStringLiteral("p"), QStringLiteral("p"), 0, 1};
}

}  // namespace orbitscope
