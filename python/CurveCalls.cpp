// The bifurcation curves of the stable cycle at one (a1, a2) over the boxes' rectangle, with the
// cascade and the tongues on request, as the batch tool's --mode curves traces them: a dict for
// each curve with its points, each point's normal-form coefficient and criticality, and its
// special points.
#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include "engine/BifurcationCurves.h"
#include "modes/RunSetup.h"
#include "modes/WorkModes.h"
#include "platform/BoxText.h"
#include "platform/NumberText.h"
#include "platform/StopPoll.h"
#include "python/Calls.h"
#include "python/Inputs.h"
#include "python/Released.h"

namespace orbitscope {

namespace {

namespace py = pybind11;

// Fills a new one-dimensional array by applying `of` to each element in order, so index i of the
// array belongs to values[i]; empty `values` give an array of length 0. The cast rounds to double
// without NarrowToDouble's check, so a result beyond the double range raises nothing here.
template <class Values, class Of>
py::array_t<double> DoublesAlong(const Values& values, Of&& of) {
    py::array_t<double> array(static_cast<py::ssize_t>(values.size()));
    auto out = array.mutable_unchecked<1>();
    for (std::size_t i = 0; i < values.size(); ++i) {
        out(static_cast<py::ssize_t>(i)) = static_cast<double>(of(values[i]));
    }
    return array;
}

// Works in two stages: the lambda converts the texts and traces using C++ values only, then the
// loop turns the finished curves into Python objects. An exception in the first stage therefore
// leaves no half-built list.
py::list CurvesCall(const BoxTexts& texts, int equation, const std::string& fromA1,
                    const std::string& fromA2, unsigned cascade, unsigned tongues,
                    unsigned transient, unsigned longest, std::uint64_t budget) {
    const FormInputs inputs = FormInputsOf(texts, equation, kSolutionRegion);
    const CurvesOfCycle found = RunReleased([&](const std::atomic<bool>* stop) {
        // Braces evaluate left to right, so when several limits are bad the error names the first
        // in the order a1 from, a1 to, a2 from, a2 to.
        const PlaneRectangle rectangle{BoxToFloat(inputs, kA1FromBox), BoxToFloat(inputs, kA1ToBox),
                                       BoxToFloat(inputs, kA2FromBox),
                                       BoxToFloat(inputs, kA2ToBox)};
        // These two texts come from no box, so a ConvertError quotes the text but FromBox() is
        // empty. "0,5" and "0.5" read alike.
        const PlanePoint from{StrToFloat(fromA1), StrToFloat(fromA2)};
        OrbitInputs orbit(inputs);
        // Must live across the trace: PollStop on this thread looks at `stop` only while the scope
        // exists.
        const StopScope scope(stop);
        // Both braced groups are filled by position with plain integers, so swapping two of them
        // would still compile.
        return TraceBifurcationCurves(ParametersOf(orbit, 0, 0), StartOf(orbit), from, rectangle,
                                      {transient, longest, budget}, nullptr, {cascade, tongues});
    });
    py::list curves;
    for (const BifurcationCurve& curve : found.curves) {
        py::dict entry;
        // The enum value is the index, so kCurveKinds must keep the enum's order; the same holds
        // for kCriticalities and kSpecialKinds below.
        entry["kind"] = std::string(kCurveKinds[static_cast<std::size_t>(curve.kind)].batchName);
        entry["period"] = curve.period;
        entry["a1"] = DoublesAlong(curve.points, [](const PlanePoint& p) { return p.a1; });
        entry["a2"] = DoublesAlong(curve.points, [](const PlanePoint& p) { return p.a2; });
        // Coefficient and criticality both walk curve.forms, so equal indices describe the same
        // form.
        entry["coefficient"] =
            DoublesAlong(curve.forms, [](const NormalForm& f) { return f.coefficient; });
        std::vector<std::string> criticality;
        for (const NormalForm& form : curve.forms) {
            criticality.emplace_back(
                kCriticalities[static_cast<std::size_t>(form.criticality)].batchName);
        }
        // pybind11/stl.h copies the vector into a Python list of str.
        entry["criticality"] = criticality;
        py::list special;
        for (const SpecialPoint& point : curve.special) {
            py::dict s;
            s["kind"] = std::string(kSpecialKinds[static_cast<std::size_t>(point.kind)].batchName);
            s["a1"] = static_cast<double>(point.at.a1);
            s["a2"] = static_cast<double>(point.at.a2);
            s["coefficient"] = static_cast<double>(point.coefficient);
            special.append(s);
        }
        entry["special"] = special;
        curves.append(entry);
    }
    return curves;
}

}  // namespace

void AddCurveCalls(py::module_& module) {
    module.attr("MOST_BRANCH_PERIOD") = kMostBranchPeriod;
    // The names bind to CurvesCall's parameters by position: "max_period" is `longest`. None has a
    // default, so a caller must pass all nine.
    module.def("curves", &CurvesCall, py::arg("texts"), py::arg("equation"), py::arg("from_a1"),
               py::arg("from_a2"), py::arg("cascade"), py::arg("tongues"), py::arg("transient"),
               py::arg("max_period"), py::arg("budget"));
}

}  // namespace orbitscope
