/*
 * Follows a single orbit again to explain a plotted point. A point is first reduced to a cell and
 * a flag for the cell's second point, then to exact a1 and a2 with an index into the explanation's
 * reasons, and one shared helper does the rest. The verdict's number is recovered separately, by
 * running the classifier into a collected list and searching its lines.
 */
#include "modes/PointOrbit.h"

#include <algorithm>
#include <vector>

#include "engine/Classifier.h"
#include "engine/MapOrbit.h"
#include "engine/Verdict.h"
#include "modes/GridCells.h"
#include "platform/Collected.h"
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
    // ExplainOrbit takes a2 before a1, while ParametersOf below takes a1 first; both have the same
    // type, so the compiler would not notice a swap.
    orbit.explanation = ExplainOrbit(state.engine, orbitInputs, orbit.a2, orbit.a1);
    // PointVerdict indexes the reasons without a check, so an orbit that gave fewer verdicts than
    // asked for must be refused here.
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
    // Equal neighbours in `cells` mark a cell that plotted twice. For cells 4, 7, 7, index 1 is
    // the first point of cell 7 and index 2 the second.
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

std::string VerdictNumberOf(const EngineState& engine, const FormInputs& inputs, Extended a1,
                            Extended a2, std::size_t reason) {
    // Works on a copy, so the caller's engine keeps its own parameters and silence setting.
    EngineState state = engine;
    state.MemoSilent = 0;
    state.A1 = a1;
    state.A2 = a2;
    OrbitInputs orbitInputs(inputs);
    CollectedRun run;
    ClassifyOrbit(state, orbitInputs, a2, a1, run.memo, run.series);
    const std::vector<PlotPoint> points = run.series.Points();
    if (reason >= points.size() || points[reason].verdict < 0 ||
        points[reason].verdict >= kVerdictCount) {
        return {};
    }
    const VerdictInfo& info = InfoOf(static_cast<Verdict>(points[reason].verdict));
    if (!info.carriesNumber) return {};
    // The list holds the iterates too: the verdict's line is the one of its text that comes
    // after as many such lines as earlier points of the same verdict.
    auto same = static_cast<std::ptrdiff_t>(
        std::count_if(points.begin(), points.begin() + static_cast<std::ptrdiff_t>(reason),
                      [&](const PlotPoint& p) { return p.verdict == points[reason].verdict; }));
    // The counter drops only on lines that start with the verdict's text, because && skips it
    // otherwise. With one earlier point of the same verdict `same` is 1: the first matching line
    // lowers it to 0 and is passed over, and the second is taken.
    const auto line =
        std::find_if(run.memo.lines.begin(), run.memo.lines.end(),
                     [&](const std::string& l) { return l.starts_with(info.text) && same-- == 0; });
    if (line == run.memo.lines.end()) return {};
    return line->substr(info.text.size());
}

}  // namespace orbitscope
