// A Lyapunov exponent at many parameter points, spread over the run's threads.
#include "modes/LargestExponents.h"

#include "modes/ExponentsMap.h"
#include "modes/GridCells.h"
#include "modes/WorkModes.h"
#include "platform/BoxText.h"

namespace orbitscope {

namespace {

// The chosen exponent at the points of `grid`; the boxes are converted once, each point changes
// only a1 and a2.
std::vector<OrbitExponent> ExponentsAt(const ScanGrid& grid, const FormInputs& inputs,
                                       const LyapunovOptions& lyapunov, const RunOptions& options,
                                       const ExponentChoice& which) {
    OrbitInputs orbit(inputs);
    const GridRaster<LyapunovExponents> exponents =
        ScanExponents(ParametersOf(orbit, 0, 0), StartOf(orbit), grid, lyapunov, options);
    std::vector<OrbitExponent> chosen;
    chosen.reserve(exponents.values.size());
    for (const LyapunovExponents& found : exponents.values) {
        // `which.pick` is a pointer to member, so one loop serves both exponents. A diverging
        // orbit becomes an empty optional instead of being dropped, which keeps entry i of the
        // result matched to cell i of the grid.
        chosen.push_back(found.diverges ? OrbitExponent{} : OrbitExponent{found.*which.pick});
    }
    return chosen;
}

}  // namespace

ScanGrid GridOfBoxes(const FormInputs& inputs) {
    SweepValues sweep;
    sweep.A2From = BoxToDouble(inputs, kA2FromBox);
    sweep.A2To = BoxToDouble(inputs, kA2ToBox);
    sweep.A1From = BoxToDouble(inputs, kA1FromBox);
    sweep.A1To = BoxToDouble(inputs, kA1ToBox);
    sweep.Step = BoxToDouble(inputs, kStepBox);
    // This check comes before CountSweep and GridOf, since both take the step and neither should
    // be handed one that is zero or negative.
    RequirePositiveStep(sweep.Step);
    // The cell count is the product of the two axes' counts, tested before GridOf builds the grid,
    // so a sweep over the cap is refused first.
    RequireWithinCap(Times(CountSweep(sweep.A2From, sweep.A2To, sweep.Step).values,
                           CountSweep(sweep.A1From, sweep.A1To, sweep.Step).values),
                     kMaxScanCells);
    return GridOf(sweep);
}

std::vector<OrbitExponent> ExponentsOver(const ScanGrid& grid, const FormInputs& inputs,
                                         const LyapunovOptions& lyapunov, const RunOptions& options,
                                         const ExponentChoice& which) {
    return ExponentsAt(grid, inputs, lyapunov, options, which);
}

std::vector<Extended> A2Line(double from, double to, int count) {
    std::vector<Extended> a2;
    if (count <= 0) return a2;
    // The early return above keeps this division away from a zero count. Both ends are widened
    // before the subtraction, so the difference is taken in Extended. If `to` is below `from`, the
    // width is negative and the values descend.
    const Extended width = (Extended{to} - Extended{from}) / static_cast<Extended>(count);
    a2.reserve(static_cast<std::size_t>(count));
    for (int k = 0; k < count; ++k) {
        // Adding half a part gives the centre: from 0 to 1 with count 4, the width is 0.25 and the
        // values are 0.125, 0.375, 0.625 and 0.875. Each is computed from k, not from its
        // predecessor, so rounding errors don't accumulate.
        a2.push_back(Extended{from} + (static_cast<Extended>(k) + 0.5L) * width);
    }
    return a2;
}

std::vector<OrbitExponent> LargestExponentsAlongA2(Extended a1, std::span<const Extended> a2,
                                                   const FormInputs& inputs,
                                                   const LyapunovOptions& lyapunov,
                                                   const RunOptions& options) {
    // A grid of one column.
    ScanGrid line;
    // With a single a1 the grid's order is simply the order of the rows, so result i belongs to
    // a2[i].
    line.columns.values = {a1};
    line.rows.values.assign(a2.begin(), a2.end());
    return ExponentsAt(line, inputs, lyapunov, options, kLargestExponent);
}

std::vector<OrbitExponent> LargestExponentsAlongA2(std::span<const Extended> a2,
                                                   const FormInputs& inputs,
                                                   const LyapunovOptions& lyapunov,
                                                   const RunOptions& options) {
    // Passing a1 first selects the overload above, so this call does not recurse.
    return LargestExponentsAlongA2(BoxToFloat(inputs, kWorkModes[kBifurcation].a1.from), a2, inputs,
                                   lyapunov, options);
}

}  // namespace orbitscope
