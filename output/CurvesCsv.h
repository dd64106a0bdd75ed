// The bifurcation curves as CSV: curve,kind,period,a1,a2, a row per point in order along each
// curve, then its special points as rows of their own kinds. When they were traced with a branch
// (the cascade or the tongues) the columns coefficient,criticality follow (criticality empty on
// a special point's row) and the special points found from the normal forms and the branches
// are written too.
#pragma once

#include <ostream>

#include "engine/BifurcationCurves.h"

namespace orbitscope {

void WriteCurvesCsv(std::ostream& out, const CurvesOfCycle& curves);

}  // namespace orbitscope
