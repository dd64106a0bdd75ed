// A region scan's output as a raster: the plotted x of every column and y of every row, one
// verdict code per cell in grid order, and the few extra points of orbits that plot twice.
// About a byte per orbit, where a point would take 24.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/Colour.h"

namespace orbitscope {

struct PlotPoint;

// Shared by every piece of one scan.
struct RasterAxes {
    std::vector<double> columns;  // x of each column
    std::vector<double> rows;     // y of each row, upward
    std::vector<TColor> colours;  // by verdict code

    std::uint64_t CellCount() const {
        return static_cast<std::uint64_t>(columns.size()) * rows.size();
    }
};

// The second point of an orbit that plots twice: drawn right after its cell's first one.
struct RasterExtra {
    std::uint64_t cell = 0;
    std::int8_t verdict = 0;
    bool operator==(const RasterExtra&) const = default;
};

// Consecutive cells from `firstCell` on, with a share in the storage of their codes. A cell
// whose orbit failed before it plotted has kNoVerdict and no point.
struct RasterPiece {
    std::shared_ptr<const RasterAxes> axes;
    std::uint64_t firstCell = 0;
    std::shared_ptr<const void> storage;
    std::span<const std::int8_t> codes;
    std::vector<RasterExtra> extras;  // by cell, within the piece

    std::uint64_t EndCell() const { return firstCell + codes.size(); }
    // The point of a cell's first verdict, or of an extra one.
    PlotPoint PointOf(std::uint64_t cell, std::int8_t verdict) const;
};

// The piece's points in the order they were plotted.
std::vector<PlotPoint> PointsOf(const RasterPiece& piece);

}  // namespace orbitscope
