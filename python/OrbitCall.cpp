// The particular solution from Python: the orbit Start classifies, its results list as the batch
// tool writes it with --lyapunov --cycles, its iterates in full precision and its analyses.
#include <pybind11/complex.h>
#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include <complex>
#include <limits>

#include "engine/Verdict.h"
#include "engine/VerdictExplanation.h"
#include "modes/RunSetup.h"
#include "modes/StartCommand.h"
#include "output/AnalysisText.h"
#include "python/Arrays.h"
#include "python/Calls.h"
#include "python/Inputs.h"
#include "python/Released.h"

namespace orbitscope {

namespace {

namespace py = pybind11;

// Filled on the worker thread without the GIL, so it holds C++ values only; Orbit turns them into
// Python objects afterwards.
struct OrbitMade {
    std::vector<std::string> verdicts;  // of each point, as the CSV names them
    std::vector<std::string> lines;
    std::vector<Extended> iterates;
    OrbitAnalysis analysis;
};

// A single value can be None, so divergence is None here rather than the NaN a grid's array needs.
// Creates Python objects, so call it with the GIL held.
py::object ExponentOf(const Exponent& exponent, bool diverges) {
    if (diverges) return py::none();
    if (exponent.minusInfinity) return py::float_(-std::numeric_limits<double>::infinity());
    return py::float_(static_cast<double>(exponent.value));
}

// Works through the same boxes three times: RunStart gives the verdicts and the results list,
// AnalyseOrbit the exponents, cycle and regime, and ExplainOrbit the iterates.
py::dict Orbit(const BoxTexts& texts, int equation, unsigned transient, unsigned length,
               unsigned longest, std::uint64_t budget) {
    const FormInputs inputs = FormInputsOf(texts, equation, kParticularSolution);
    // All three analyses are requested on each call, as the result has entries from each. Regime
    // must stay in the list: its optional is dereferenced below without a test.
    AnalysisChoice choice = AnalysisChoice::Of(
        {OrbitAnalysisId::Lyapunov, OrbitAnalysisId::Cycles, OrbitAnalysisId::Regime});
    choice.longestPeriod = longest;
    choice.periodBudget = budget;
    choice.transient = transient;
    choice.length = length;
    OrbitMade made = RunReleased([&](const std::atomic<bool>* stop) {
        RunSetup setup(inputs, 1, stop);
        RunStart(setup.state, setup.collected.FormOf(inputs), setup.run);
        OrbitMade orbit;
        std::optional<Verdict> last;
        for (const PlotPoint& point : setup.collected.series.Points()) {
            // Points without a verdict are skipped, so verdicts can be shorter than the series,
            // and last stays empty if no point has one.
            if (point.verdict == PlotPoint::kNoVerdict) continue;
            last = Verdict{point.verdict};
            orbit.verdicts.emplace_back(InfoOf(*last).member);
        }
        OrbitInputs boxes(inputs);
        // A reference into the state RunStart has worked on, so this must follow that call.
        const SweepValues& at = setup.state.sweep;
        orbit.analysis =
            AnalyseOrbit(choice, ParametersOf(boxes, at.A1From, at.A2From), StartOf(boxes));
        // The memo's lines go in first and the analyses' lines are appended after them; swapping
        // the steps would overwrite the latter.
        orbit.lines = std::move(setup.collected.memo.lines);
        for (std::string& line : AnalysisLines(choice, orbit.analysis, last)) {
            orbit.lines.push_back(std::move(line));
        }
        // Takes a2 before a1, the reverse of ParametersOf above.
        orbit.iterates = ExplainOrbit(setup.state.engine, boxes, at.A2From, at.A1From).iterates;
        return orbit;
    });
    py::dict result;
    result["verdicts"] = made.verdicts;
    result["lines"] = made.lines;
    // Read before the iterates are moved into the array.
    const auto count = static_cast<py::ssize_t>(made.iterates.size());
    result["iterates"] = ArrayOf<long double>(std::move(made.iterates), {count});
    const LyapunovExponents& exponents = made.analysis.lyapunov;
    result["lambda1"] = ExponentOf(exponents.largest, exponents.diverges);
    result["lambda2"] = ExponentOf(exponents.smallest, exponents.diverges);
    py::list multipliers;
    py::object period = py::none();
    // Without a cycle, period stays None and multipliers an empty list.
    if (const std::optional<TrueCycle>& cycle = made.analysis.cycle) {
        period = py::int_(cycle->period);
        // Imaginary parts are kept, as a cycle's multipliers may be a complex pair;
        // pybind11/complex.h converts them to Python's complex.
        for (const Multiplier& mu : cycle->multipliers) {
            multipliers.append(
                std::complex<double>(static_cast<double>(mu.re), static_cast<double>(mu.im)));
        }
    }
    result["period"] = period;
    result["multipliers"] = multipliers;
    const OrbitRegime& regime = *made.analysis.regime;
    result["regime"] = EntryOf(regime.regime).batchName;
    // Both branches are wrapped in py::object because the conditional operator needs one common
    // type, which py::float_ and py::none lack.
    result["rotation"] = regime.rotation
                             ? py::object(py::float_(static_cast<double>(*regime.rotation)))
                             : py::object(py::none());
    return result;
}

}  // namespace

// The names bind by position, so they must keep the order of Orbit's parameters: max_period is its
// longest. There is no threads argument, as the setup is given a count of 1.
void AddOrbitCall(py::module_& module) {
    module.def("orbit", &Orbit, py::arg("texts"), py::arg("equation"), py::arg("transient"),
               py::arg("length"), py::arg("max_period"), py::arg("budget"));
}

}  // namespace orbitscope
