// The plot's points as CSV: x,y,colour,verdict.
#pragma once

#include <ostream>
#include <span>

#include "platform/Form.h"

namespace orbitscope {

// x and y in the shortest text that reads back to the same double, the colour as #RRGGBB,
// the verdict as its member name (empty for diagram points), the chunks' points in order.
// Large outputs are formatted in slices on `threads` threads while the finished slices are
// written in order.
void WritePointsCsv(std::ostream& out, std::span<const PointBatch> chunks, int threads = 1);

}  // namespace orbitscope
