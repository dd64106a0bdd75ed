// The grid of a region scan walked again from its sweep: for what the raster does not keep,
// the running sums in Extended.
#pragma once

#include "modes/ComputationState.h"
#include "modes/ScanGrid.h"

namespace orbitscope {

// The grid of the region scan that Start made over `sweep`, walked again.
ScanGrid GridOf(const SweepValues& sweep);

}  // namespace orbitscope
