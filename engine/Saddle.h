// A saddle cycle of the map: closed by the cycle solver from a point of the plane, with, at each
// of its points, the unstable and the stable eigen-directions of the Jacobian product around it.
#pragma once

#include <vector>

#include "engine/CycleSolver.h"

namespace orbitscope {

// A unit vector of the plane in the map's coordinates (x(n), x(n-1)).
using Direction = MapPoint;

struct SaddlePoint {
    MapPoint at;
    Direction unstable;  // the larger component positive, so that the branches' sides are fixed
    Direction stable;
};

struct Saddle {
    unsigned period = 0;
    std::vector<SaddlePoint> points;        // in the orbit's order
    std::array<Multiplier, 2> multipliers;  // real, the unstable one first
};

// The cycle of period `period` that Newton's method closes from `start`, reduced to its least
// period. Raises RunRefusedError when Newton's method closes no cycle there, or when the cycle
// is not a saddle (both multipliers real, one outside the unit circle and one inside).
Saddle FindSaddle(const MapParameters& map, MapPoint start, unsigned period);

}  // namespace orbitscope
