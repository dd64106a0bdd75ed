/*
 * Each cell's orbit is iterated past a transient, then compared with the state it had there until
 * it comes back, leaves the bound or runs out of steps. Rows are the unit of work handed to the
 * threads, and the equation is picked once per row, so the inner loops carry it as a template
 * constant.
 */
#include "PlainPeriodMap.h"

#include <cmath>

#include "modes/SpreadCells.h"

namespace orbitscope {

namespace {

template <int equation>
double Next(double x, double previous, double a1, double a2, double c) {
    if constexpr (equation == 0) return a2 * x + a1 * previous;
    if constexpr (equation == 1) return a2 * x + a1 * x * x;
    if constexpr (equation == 2) return c * x * x + a2 * x + a1 * previous;
    return c * previous * previous + a2 * x + a1 * previous;
}

template <int equation>
std::uint8_t CodeOf(const PlainPlane& plane, const PlainSearch& search, double a1, double a2) {
    double previous = plane.start0, x = plane.start1;
    const double c = plane.coefficient;
    for (unsigned n = 0; n < search.transient; ++n) {
        const double next = Next<equation>(x, previous, a1, a2, c);
        previous = x;
        x = next;
        // Negated so that a NaN, which fails every comparison, also counts as diverging.
        if (!(std::fabs(x) <= search.bound)) return 254;
    }
    const double x0 = x, previous0 = previous;
    for (unsigned p = 1; p <= search.longest; ++p) {
        const double next = Next<equation>(x, previous, a1, a2, c);
        previous = x;
        x = next;
        if (!(std::fabs(x) <= search.bound)) return 254;
        // Both values must return, since the next step depends on both. With equation 0, a1 = -1,
        // a2 = 0 and starts 0.2, 0.2, x alone matches at p = 3, the pair only at 4.
        if (std::fabs(x - x0) < search.tolerance &&
            std::fabs(previous - previous0) < search.tolerance)
            return static_cast<std::uint8_t>(p);
    }
    // Also the answer for a cycle longer than `longest` or one still settling.
    return 0;
}

template <int equation>
void FillRow(std::uint8_t* row, const PlainPlane& plane, const PlainSearch& search, double a2) {
    for (std::size_t column = 0; column < plane.a1.size(); ++column) {
        row[column] = CodeOf<equation>(plane, search, plane.a1[column], a2);
    }
}

}  // namespace

std::vector<std::uint8_t> PlainPeriodMap(const PlainPlane& plane, const PlainSearch& search,
                                         const RunOptions& run) {
    std::vector<std::uint8_t> codes(plane.a1.size() * plane.a2.size());
    SpreadCells(plane.a2.size(), run, [&](std::uint64_t r) {
        // Each row writes its own range, so the threads need no lock.
        std::uint8_t* row = codes.data() + r * plane.a1.size();
        const double a2 = plane.a2[r];
        switch (plane.equation) {
            case 0:
                return FillRow<0>(row, plane, search, a2);
            case 1:
                return FillRow<1>(row, plane, search, a2);
            case 2:
                return FillRow<2>(row, plane, search, a2);
            default:
                return FillRow<3>(row, plane, search, a2);
        }
    });
    return codes;
}

}  // namespace orbitscope
