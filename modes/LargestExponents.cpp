// λ1 at many parameter points, spread over the run's threads.
#include "modes/LargestExponents.h"

#include "modes/GridCells.h"
#include "modes/SpreadCells.h"
#include "modes/WorkModes.h"
#include "platform/BoxText.h"

namespace orbitscope {

namespace {

// λ1 at (a1, a2) = at(k) for k below `count`; the boxes are converted once, each point changes
// only a1 and a2.
template <class At>
std::vector<LargestExponent> LargestExponentsAt(std::uint64_t count, At at,
                                                const FormInputs& inputs,
                                                const LyapunovOptions& lyapunov,
                                                const RunOptions& options) {
    // Builds everything the points share before spreading, then lets SpreadCells call the lambda
    // once per index. The result has `count` entries from the start, and each call writes only its
    // own, so the order in which threads finish doesn't matter and no lock is needed.
    OrbitInputs orbit(inputs);
    // The zeros only fill the places of a1 and a2, which every point overwrites in its own copy.
    const MapParameters common = ParametersOf(orbit, 0, 0);
    const MapPoint start = StartOf(orbit);
    std::vector<LargestExponent> largest(count);
    SpreadCells(count, options, [&](std::uint64_t k) {
        MapParameters map = common;
        const auto [a1, a2] = at(k);
        map.A1 = a1;
        map.A2 = a2;
        const LyapunovExponents exponents = ComputeLyapunov(map, start, lyapunov);
        // A diverging orbit leaves its entry empty, so a missing exponent can't be taken for an
        // exponent of zero.
        if (!exponents.diverges) largest[k] = exponents.largest;
    });
    return largest;
}

}  // namespace

ScanGrid GridOfBoxes(const FormInputs& inputs) {
    SweepValues sweep;
    sweep.A2From = BoxToDouble(inputs, kA2FromBox);
    sweep.A2To = BoxToDouble(inputs, kA2ToBox);
    sweep.A1From = BoxToDouble(inputs, kA1FromBox);
    sweep.A1To = BoxToDouble(inputs, kA1ToBox);
    sweep.Step = BoxToDouble(inputs, kStepBox);
    // The step is checked before the counts below divide the ranges by it, and the size is checked
    // before GridOf walks the axes: a grid beyond the cap is refused without being built.
    RequirePositiveStep(sweep.Step);
    RequireWithinCap(Times(CountSweep(sweep.A2From, sweep.A2To, sweep.Step).values,
                           CountSweep(sweep.A1From, sweep.A1To, sweep.Step).values),
                     kMaxScanCells);
    return GridOf(sweep);
}

std::vector<LargestExponent> LargestExponentsOver(const ScanGrid& grid, const FormInputs& inputs,
                                                  const LyapunovOptions& lyapunov,
                                                  const RunOptions& options) {
    const auto at = [&grid](std::uint64_t cell) {
        return std::pair{grid.A1Of(cell), grid.A2Of(cell)};
    };
    return LargestExponentsAt(grid.PointCount(), at, inputs, lyapunov, options);
}

std::vector<Extended> A2Line(double from, double to, int count) {
    std::vector<Extended> a2;
    // Besides giving an empty line, this keeps a zero count out of the division below.
    if (count <= 0) return a2;
    const Extended width = (Extended{to} - Extended{from}) / static_cast<Extended>(count);
    a2.reserve(static_cast<std::size_t>(count));
    for (int k = 0; k < count; ++k) {
        // Each centre is computed from its index, not by adding the width repeatedly, so rounding
        // does not build up along the line. From 0 to 1 with count 4, the width is 0.25 and the
        // values are 0.125, 0.375, 0.625 and 0.875. When `from` exceeds `to` the width is negative
        // and the values descend.
        a2.push_back(Extended{from} + (static_cast<Extended>(k) + 0.5L) * width);
    }
    return a2;
}

std::vector<LargestExponent> LargestExponentsAlongA2(Extended a1, std::span<const Extended> a2,
                                                     const FormInputs& inputs,
                                                     const LyapunovOptions& lyapunov,
                                                     const RunOptions& options) {
    // Only the view is copied into the lambda, so the caller's a2 values must stay alive and
    // unchanged until the call returns.
    const auto at = [a1, a2](std::uint64_t k) { return std::pair{a1, a2[k]}; };
    return LargestExponentsAt(a2.size(), at, inputs, lyapunov, options);
}

std::vector<LargestExponent> LargestExponentsAlongA2(std::span<const Extended> a2,
                                                     const FormInputs& inputs,
                                                     const LyapunovOptions& lyapunov,
                                                     const RunOptions& options) {
    return LargestExponentsAlongA2(BoxToFloat(inputs, kWorkModes[kBifurcation].a1.from), a2, inputs,
                                   lyapunov, options);
}

}  // namespace orbitscope
