// The manifolds of a saddle from Python: the saddle closed from (λ0, λ1) at (a1, a2), and each
// branch's arclength and points in the Poincaré diagram's plane as arrays.
#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include "modes/SaddleManifolds.h"
#include "modes/WorkModes.h"
#include "platform/BoxText.h"
#include "python/Arrays.h"
#include "python/Calls.h"
#include "python/Inputs.h"
#include "python/Released.h"

namespace orbitscope {

namespace {

namespace py = pybind11;

// Makes Python objects, so it needs the GIL; ManifoldsCall uses it only after RunReleased has
// returned.
py::dict BranchOf(const ManifoldBranch& branch) {
    std::vector<double> s, x, y;
    for (const ManifoldPoint& p : branch.points) {
        s.push_back(static_cast<double>(p.s));
        x.push_back(static_cast<double>(p.x));
        y.push_back(static_cast<double>(p.y));
    }
    // Indexed by the numeric value of branch.end, so the names must stay in the enumerators'
    // order, and a new kind of end needs its name here.
    constexpr std::string_view kEnds[] = {"length", "escapes", "settles"};
    py::dict entry;
    // Taken before the moves below, which leave s without a dependable size. The loop fills the
    // three vectors together, so one length serves all.
    const auto n = static_cast<py::ssize_t>(s.size());
    // Python counts from one here: cyclePoint 0 becomes point 1, and side 1 becomes branch 2.
    entry["point"] = branch.cyclePoint + 1;
    entry["branch"] = branch.side + 1;
    entry["kind"] = std::string(EntryOf(branch.kind).batchName);
    entry["end"] = std::string(kEnds[static_cast<std::size_t>(branch.end)]);
    entry["s"] = ArrayOf<double>(std::move(s), {n});
    entry["x"] = ArrayOf<double>(std::move(x), {n});
    entry["y"] = ArrayOf<double>(std::move(y), {n});
    return entry;
}

py::dict ManifoldsCall(const BoxTexts& texts, int equation, unsigned period, double length,
                       std::optional<int> threads) {
    // Done before the worker starts, so an unknown option or equation index is refused without a
    // thread being made.
    const FormInputs inputs = FormInputsOf(texts, equation, kSolutionRegion);
    const SaddleManifolds manifolds = RunReleased([&](const std::atomic<bool>* stop) {
        RunOptions run;
        run.threads = ThreadsOf(threads);
        run.stopRequested = stop;
        OrbitInputs orbit(inputs);
        ManifoldControl control;
        control.length = length;
        // The map is fixed at one point of the (a1, a2) plane, read from the two From boxes.
        const MapParameters map =
            ParametersOf(orbit, BoxToFloat(inputs, kA1FromBox), BoxToFloat(inputs, kA2FromBox));
        return ComputeSaddleManifolds(map, StartOf(orbit), period, control, run);
    });
    const Saddle& saddle = manifolds.saddle;
    std::vector<double> x, y;
    for (const SaddlePoint& point : saddle.points) {
        // The plane's axes are successive iterates: the previous one is x, the current one y.
        x.push_back(static_cast<double>(point.at.previous));
        y.push_back(static_cast<double>(point.at.current));
    }
    py::list branches;
    for (const ManifoldBranch& branch : manifolds.branches) branches.append(BranchOf(branch));
    const auto n = static_cast<py::ssize_t>(x.size());
    py::dict result;
    result["period"] = saddle.period;
    // The real parts are enough: a planar map's complex pair shares one modulus, so it cannot lie
    // on both sides of the unit circle as a saddle's multipliers do.
    result["multipliers"] = py::make_tuple(static_cast<double>(saddle.multipliers[0].re),
                                           static_cast<double>(saddle.multipliers[1].re));
    result["saddle_x"] = ArrayOf<double>(std::move(x), {n});
    result["saddle_y"] = ArrayOf<double>(std::move(y), {n});
    result["stable_grows"] = manifolds.stableGrows;
    result["branches"] = branches;
    return result;
}

}  // namespace

// No call guard releases the GIL here: RunReleased does so for the computation alone, and the
// dicts are built with it held.
void AddManifoldCalls(py::module_& module) {
    module.def("manifolds", &ManifoldsCall, py::arg("texts"), py::arg("equation"),
               py::arg("period"), py::arg("length"), py::arg("threads"));
}

}  // namespace orbitscope
