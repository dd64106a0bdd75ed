#include "modes/PointOrbit.h"

#include <vector>

#include "engine/MapOrbit.h"
#include "modes/GridCells.h"
#include "platform/Errors.h"

namespace orbitscope {

namespace {

// The orbit at (a1, a2), and the verdict of its `reason`th point.
PointOrbit OrbitAt(const ComputationState& state, const FormInputs& inputs, Extended a1,
                   Extended a2, std::size_t reason) {
    PointOrbit orbit;
    orbit.a1 = a1;
    orbit.a2 = a2;
    orbit.reason = reason;
    OrbitInputs orbitInputs(inputs);
    orbit.explanation = ExplainOrbit(state.engine, orbitInputs, orbit.a2, orbit.a1);
    if (orbit.reason >= orbit.explanation.reasons.size()) {
        throw Exception("точка не соответствует клетке перебора");
    }
    orbit.analysis = AnalyseOrbit(kPointAnalyses, ParametersOf(orbitInputs, orbit.a1, orbit.a2),
                                  StartOf(orbitInputs));
    return orbit;
}

}  // namespace

PointOrbit OrbitOfPoint(const ComputationState& state, const FormInputs& inputs,
                        const PointChunks& points, std::size_t index) {
    const std::vector<std::uint64_t> cells = CellOfEachPoint(GridOf(state.sweep), points);
    const std::uint64_t cell = cells.at(index);
    return OrbitOfCell(state, inputs, cell, index > 0 && cells[index - 1] == cell);
}

PointOrbit OrbitOfCell(const ComputationState& state, const FormInputs& inputs, std::uint64_t cell,
                       bool second) {
    const CellParameters parameters = ParametersOfCell(state.sweep, cell);
    return OrbitAt(state, inputs, parameters.a1, parameters.a2, second ? 1 : 0);
}

PointOrbit OrbitOfOnlyOrbit(const ComputationState& state, const FormInputs& inputs,
                            std::size_t index) {
    // At the stored lower limits; a second point is its late verdict.
    return OrbitAt(state, inputs, state.sweep.A1From, state.sweep.A2From, index);
}

}  // namespace orbitscope
