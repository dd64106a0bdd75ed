#include "modes/PointOrbit.h"

#include <vector>

#include "engine/MapOrbit.h"
#include "modes/GridCells.h"
#include "platform/Errors.h"

namespace orbitscope {

PointOrbit OrbitOfPoint(const ComputationState& state, const FormInputs& inputs,
                        const PointChunks& points, std::size_t index) {
    const std::vector<std::uint64_t> cells = CellOfEachPoint(GridOf(state.sweep), points);
    const std::uint64_t cell = cells.at(index);
    return OrbitOfCell(state, inputs, cell, index > 0 && cells[index - 1] == cell);
}

PointOrbit OrbitOfCell(const ComputationState& state, const FormInputs& inputs, std::uint64_t cell,
                       bool second) {
    const CellParameters parameters = ParametersOfCell(state.sweep, cell);
    PointOrbit orbit;
    orbit.a1 = parameters.a1;
    orbit.a2 = parameters.a2;
    orbit.reason = second ? 1 : 0;
    OrbitInputs orbitInputs(inputs);
    orbit.explanation = ExplainOrbit(state.engine, orbitInputs, orbit.a2, orbit.a1);
    if (orbit.reason >= orbit.explanation.reasons.size()) {
        throw Exception("точка не соответствует клетке перебора");
    }
    orbit.analysis = AnalyseOrbit(kPointAnalyses, ParametersOf(orbitInputs, orbit.a1, orbit.a2),
                                  StartOf(orbitInputs));
    return orbit;
}

}  // namespace orbitscope
