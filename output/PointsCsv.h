// The plot's points as CSV: x,y,colour,verdict.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <span>
#include <string>
#include <string_view>

#include "platform/Extended.h"
#include "platform/Plot.h"
#include "platform/WorkerPool.h"

namespace orbitscope {

// Columns after the verdict of a raster's lines: the header's part, and for each grid cell the
// text of its columns, each with its comma before it, at most `longest` characters.
struct ExtraColumns {
    std::string header;
    std::size_t longest = 0;
    std::function<std::string_view(std::uint64_t cell)> cellsOf;
};

// x and y in the shortest text that reads back to the same double, the colour as #RRGGBB,
// the verdict as its member name (empty for diagram points), the chunks' points in order.
// Large outputs are formatted in slices on the threads of `pool`, if given, and the finished
// slices written in order.
void WritePointsCsv(std::ostream& out, std::span<const PointChunk> chunks,
                    WorkerPool* pool = nullptr);

// The two halves of WritePointsCsv, for a writer that checks its output before the points
// exist: the header line, then the points' lines.
void WritePointsCsvHeader(std::ostream& out, const ExtraColumns* extra = nullptr);
void WritePointsCsvLines(std::ostream& out, std::span<const PointChunk> chunks,
                         WorkerPool* pool = nullptr);

// A scan's a1 of each column and a2 of each row as the scan computed them, for x and y in the
// shortest text that reads back to the same Extended instead of the plotted doubles'.
struct ExactAxes {
    std::span<const Extended> columns;
    std::span<const Extended> rows;
};

struct RasterTexts;

// The lines of a region scan's raster, the same text as WritePointsCsvLines gives for its
// points, with the extra columns of each point's cell, if given, and its exact axes, if given:
// the axes' texts made once, the lines written a range of cells at a time.
class RasterCsvWriter {
  public:
    RasterCsvWriter(std::span<const RasterPiece> raster, const ExactAxes* exact);
    ~RasterCsvWriter();
    RasterCsvWriter(const RasterCsvWriter&) = delete;
    RasterCsvWriter& operator=(const RasterCsvWriter&) = delete;

    std::uint64_t EndCell() const;  // past the raster's last cell
    // The lines of cells `first` to `end`.
    void Write(std::ostream& out, std::uint64_t first, std::uint64_t end, WorkerPool* pool,
               const ExtraColumns* extra) const;

  private:
    std::span<const RasterPiece> raster_;
    std::unique_ptr<const RasterTexts> texts_;
};

// All of the raster's lines.
void WriteRasterCsvLines(std::ostream& out, std::span<const RasterPiece> raster,
                         WorkerPool* pool = nullptr, const ExtraColumns* extra = nullptr,
                         const ExactAxes* exact = nullptr);

}  // namespace orbitscope
