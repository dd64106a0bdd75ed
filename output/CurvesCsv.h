// The bifurcation curves as CSV: curve,kind,period,a1,a2, a row per point in order along each
// curve, then its special points as rows of their own kinds.
#pragma once

#include <ostream>

#include "engine/BifurcationCurves.h"

namespace orbitscope {

void WriteCurvesCsv(std::ostream& out, const CurvesOfCycle& curves);

}  // namespace orbitscope
