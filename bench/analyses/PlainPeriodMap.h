// The period map as a researcher writes it in a few lines without orbitscope: doubles, a fixed
// transient, the least period that returns within a tolerance. The yardstick the true-period
// map's speed is measured against, and the loop bench/analyses/plain_period_map.py runs too.
#pragma once

#include <cstdint>
#include <vector>

#include "modes/RunOptions.h"

namespace orbitscope {

struct PlainPlane {
    int equation = 1;                   // 0 test, 1 to 3 the control equations
    double coefficient = 0;             // a11 or a22
    double start0 = 0.2, start1 = 0.2;  // x(0) and x(1)
    std::vector<double> a1, a2;         // the columns' and the rows' values, a2 upward
};

struct PlainSearch {
    unsigned transient = 1000;
    unsigned longest = 64;
    double tolerance = 1e-9;
    double bound = 1e6;
};

// A cell's code as the true-period map's: the period, 0 none, 254 diverging; row 0 the lowest
// a2. The rows are spread over `run`'s threads.
std::vector<std::uint8_t> PlainPeriodMap(const PlainPlane& plane, const PlainSearch& search,
                                         const RunOptions& run);

}  // namespace orbitscope
