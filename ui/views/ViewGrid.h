// The grid a view of the region's cells computes on, over the largest plot of the picture (the
// chart, or the map window where it is open and larger): the picture's own when its cells are
// finer than those of a recompute of that plot's view, lie whole in view, and the plot has a
// pixel for each of them along both axes, so that a fine scan is analysed at its own cells; else
// the grid a recompute of that plot's view would scan, a cell to one or two of its pixels.
#pragma once

#include <optional>

#include "platform/Form.h"
#include "ui/runs/ViewHost.h"

namespace orbitscope {

// The boxes of a Start over that grid; none when there is nothing to compute.
std::optional<FormInputs> ViewGridOf(const ViewHost& host);

}  // namespace orbitscope
