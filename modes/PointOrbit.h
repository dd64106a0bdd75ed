// The orbit behind one point of a region scan (its cell found by walking the scan's grid again)
// or of a particular solution (its one orbit): the classifier followed once more at the exact
// (a1, a2) with a record of why it decided, and the analyses beside the verdict.
#pragma once

#include <cstddef>
#include <string>

#include "engine/OrbitAnalysis.h"
#include "engine/VerdictExplanation.h"
#include "modes/ComputationState.h"
#include "platform/Form.h"
#include "platform/PointChunks.h"

namespace orbitscope {

struct PointOrbit {
    Extended a1 = 0;  // the running sums the scan visited, not the plotted doubles
    Extended a2 = 0;
    OrbitExplanation explanation;
    // Which of the explanation's reasons gave this point: 1 for the second point of a cell
    // that plots twice (the late test after a verdict), 0 otherwise.
    std::size_t reason = 0;
    OrbitAnalysis analysis;  // the exponents, the true cycle and its proof

    Verdict PointVerdict() const { return explanation.reasons[reason].verdict; }
};

// The exponents and the true cycle with its proof, as the batch tool's analyses compute them.
inline constexpr AnalysisChoice kPointAnalyses = AnalysisChoice::Of(
    {OrbitAnalysisId::Lyapunov, OrbitAnalysisId::Cycles, OrbitAnalysisId::Proof});

// Point `index` of the points a region scan over `state` made with `inputs`. Raises Exception for a
// point off the grid and what the classifier raises.
PointOrbit OrbitOfPoint(const ComputationState& state, const FormInputs& inputs,
                        const PointChunks& points, std::size_t index);
// The same for the point of grid cell `cell` the scan drew first, or second (`second`).
PointOrbit OrbitOfCell(const ComputationState& state, const FormInputs& inputs, std::uint64_t cell,
                       bool second);
// Point `index` of a particular solution's one orbit. Raises Exception for a point it did not
// draw.
PointOrbit OrbitOfOnlyOrbit(const ComputationState& state, const FormInputs& inputs,
                            std::size_t index);

// The number the results list writes after the verdict text of a point at (a1, a2) (the limit of
// a converging orbit, a fixed point's x), `reason` as in PointOrbit: the classifier followed once
// more with the list not silent. Empty for a verdict that carries no number.
std::string VerdictNumberOf(const EngineState& engine, const FormInputs& inputs, Extended a1,
                            Extended a2, std::size_t reason);

}  // namespace orbitscope
