// The grid of one scan: the a2 value of every row and the a1 value of every column, as the
// running sums visit them, and the sums at which each loop ends.
#pragma once

#include <cstdint>

#include "modes/RunningSum.h"

namespace orbitscope {

struct ScanGrid {
    SweepAxis rows;     // a2 values
    SweepAxis columns;  // a1 values, the same in every row

    std::uint64_t PointCount() const {
        return static_cast<std::uint64_t>(rows.values.size()) * columns.values.size();
    }
    Extended A2Of(std::uint64_t point) const { return rows.values[point / columns.values.size()]; }
    Extended A1Of(std::uint64_t point) const {
        return columns.values[point % columns.values.size()];
    }
};

}  // namespace orbitscope
