// The manifolds of a saddle cycle: the cycle closed from a point of the plane, and both branches
// of its unstable and, where they grow, its stable manifold at every cycle point, each branch a
// piece of work of its own on the run's threads.
#pragma once

#include <vector>

#include "engine/ManifoldBranch.h"
#include "modes/RunOptions.h"

namespace orbitscope {

struct SaddleManifolds {
    Saddle saddle;
    bool stableGrows = false;  // the stable branches are there
    // Unstable first, then stable; within a kind by cycle point, then side.
    std::vector<ManifoldBranch> branches;
};

// The longest branch a run may ask for, against the most points every branch may take.
void RequireManifoldLength(const ManifoldControl& control, unsigned period);

// The manifolds of the saddle of period `period` closed from `start`, the control's point cap
// shared among the branches. The same for any thread count.
SaddleManifolds ComputeSaddleManifolds(const MapParameters& map, MapPoint start, unsigned period,
                                       ManifoldControl control, const RunOptions& run);

// The manifolds of the saddle of the least period up to `longestPeriod` that Newton's method
// closes from `near`, a point of the plane a window was asked at. Raises RunRefusedError when
// it closes none there.
SaddleManifolds ManifoldsNear(const MapParameters& map, MapPoint near, unsigned longestPeriod,
                              const ManifoldControl& control, const RunOptions& run);

}  // namespace orbitscope
