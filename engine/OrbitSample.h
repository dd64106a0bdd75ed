// The stretch of an orbit after its transient: the points an attractor diagram plots and the
// extent by which a bounded orbit without a period is told from another.
#pragma once

#include <vector>

#include "engine/MapOrbit.h"

namespace orbitscope {

// Drops `transient` steps from `start` and puts x of the next `count` points into `x`. False,
// with `x` empty, when the orbit passes |x| > 32000 or leaves the number range on the way.
// Raises RunStopped when the thread's stop request is set (platform/StopPoll.h).
bool SampleOrbit(const MapParameters& map, MapPoint start, unsigned transient, unsigned count,
                 std::vector<Extended>& x);

}  // namespace orbitscope
