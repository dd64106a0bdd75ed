// The plot's points as CSV: x,y,colour,verdict.
#pragma once

#include <ostream>
#include <span>

#include "platform/Plot.h"
#include "platform/WorkerPool.h"

namespace orbitscope {

// x and y in the shortest text that reads back to the same double, the colour as #RRGGBB,
// the verdict as its member name (empty for diagram points), the chunks' points in order.
// Large outputs are formatted in slices on the threads of `pool`, if given, and the finished
// slices written in order.
void WritePointsCsv(std::ostream& out, std::span<const PointChunk> chunks,
                    WorkerPool* pool = nullptr);

// The two halves of WritePointsCsv, for a writer that checks its output before the points
// exist: the header line, then the points' lines.
void WritePointsCsvHeader(std::ostream& out);
void WritePointsCsvLines(std::ostream& out, std::span<const PointChunk> chunks,
                         WorkerPool* pool = nullptr);

}  // namespace orbitscope
