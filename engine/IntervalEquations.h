// The equations' formulas and slopes over intervals, in the order of the equation table.
#pragma once

#include <array>

#include "engine/Equations.h"
#include "engine/Interval.h"

namespace orbitscope {

using IntervalNext = Interval (*)(Interval A1, Interval A2, Interval coefficient, Interval previous,
                                  Interval current);
using IntervalSlopesOfF = SlopesIn<Interval> (*)(Interval A1, Interval A2, Interval coefficient,
                                                 Interval previous, Interval current);

struct IntervalEquation {
    IntervalNext next;
    IntervalSlopesOfF slopes;
};

// The same templates as the table's Extended entries, so that a proof evaluates the formula the
// orbit follows.
inline constexpr std::array<IntervalEquation, kEquationCount> kIntervalEquations{{
    {TestEquation<Interval>, TestEquationSlopes<Interval>},
    {ControlEquation1<Interval>, ControlEquation1Slopes<Interval>},
    {ControlEquation2<Interval>, ControlEquation2Slopes<Interval>},
    {ControlEquation3<Interval>, ControlEquation3Slopes<Interval>},
}};

}  // namespace orbitscope
