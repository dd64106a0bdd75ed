#include "modes/PointOrbit.h"

#include <vector>

#include "engine/MapOrbit.h"
#include "modes/GridCells.h"
#include "platform/Errors.h"

namespace orbitscope {

PointOrbit OrbitOfPoint(const ComputationState& state, const FormInputs& inputs,
                        const PointChunks& points, std::size_t index) {
    const ScanGrid grid = GridOf(state.sweep);
    const std::vector<std::uint64_t> cells = CellOfEachPoint(grid, points);
    const std::uint64_t cell = cells.at(index);
    PointOrbit orbit;
    orbit.a1 = grid.A1Of(cell);
    orbit.a2 = grid.A2Of(cell);
    orbit.reason = index > 0 && cells[index - 1] == cell ? 1 : 0;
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
