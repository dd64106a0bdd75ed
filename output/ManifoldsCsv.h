// The manifolds of a saddle as CSV: cycle,point,branch,kind,s,x,y, a row per point in order
// along each branch from the saddle; and the saddle's lines of the results list. Their first
// tangency along a segment as CSV p,a1,a2,x,y, one row or none, and its lines.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "modes/HomoclinicTangency.h"
#include "modes/SaddleManifolds.h"

namespace orbitscope {

// cycle is 1 (the one saddle), point the cycle point the branch leaves (1 to p), branch its
// side (1 along the eigen-direction, 2 against it).
void WriteManifoldsCsv(std::ostream& out, const SaddleManifolds& manifolds);

// The saddle's period, multipliers and points, and how each branch ended (Russian).
std::vector<std::string> SaddleLines(const SaddleManifolds& manifolds);

void WriteTangencyCsv(std::ostream& out, const std::optional<TangencyFound>& tangency);

// Where the branches touch and the saddle there, or that they do not within `length`.
std::vector<std::string> TangencyLines(const std::optional<TangencyFound>& tangency,
                                       Extended length);

}  // namespace orbitscope
