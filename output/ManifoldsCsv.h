// The manifolds of a saddle as CSV: cycle,point,branch,kind,s,x,y, a row per point in order
// along each branch from the saddle; and the saddle's lines of the results list.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "modes/SaddleManifolds.h"

namespace orbitscope {

// cycle is 1 (the one saddle), point the cycle point the branch leaves (1 to p), branch its
// side (1 along the eigen-direction, 2 against it).
void WriteManifoldsCsv(std::ostream& out, const SaddleManifolds& manifolds);

// The saddle's period, multipliers and points, and how each branch ended (Russian).
std::vector<std::string> SaddleLines(const SaddleManifolds& manifolds);

}  // namespace orbitscope
