// The plot's points as CSV: x,y,colour,verdict.
#pragma once

#include <ostream>
#include <vector>

#include "platform/Form.h"

namespace orbitscope {

// x and y in the shortest text that reads back to the same double, the colour as #RRGGBB,
// the verdict as its member name (empty for diagram points). Large outputs are formatted on
// `threads` threads and written in order.
void WritePointsCsv(std::ostream& out, const std::vector<PlotPoint>& points, int threads = 1);

}  // namespace orbitscope
