// orbitscope._core: the computation's entry points for the package orbitscope, the tables the
// package derives its arguments from, and the computation's errors as Python exceptions whose
// messages are the batch tool's.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <string>
#include <vector>

#include "engine/Equations.h"
#include "engine/Regime.h"
#include "engine/TrueCycle.h"
#include "engine/Verdict.h"
#include "modes/MultistabilityMap.h"
#include "modes/RunLimits.h"
#include "output/PeriodMapPng.h"
#include "platform/Errors.h"
#include "python/Calls.h"

namespace orbitscope {

namespace {

namespace py = pybind11;

// The batch tool's line after its name: the option of the box whose text caused the error.
std::string MessageOf(const Exception& error) {
    const std::optional<Box> box = error.FromBox();
    return (box ? std::string(OptionOf(*box)) + ": " : std::string()) + error.what();
}

void AddTables(py::module_& module) {
    std::vector<std::string> equations, options, verdicts, colours;
    for (const Equation& equation : kEquations) equations.emplace_back(equation.batchName);
    for (const BoxOption& option : kBoxOptions) options.emplace_back(option.name);
    for (int code = 0; code < kVerdictCount; ++code) {
        const VerdictInfo& info = InfoOf(static_cast<Verdict>(code));
        verdicts.emplace_back(info.member);
        const std::array<char, 7> hex = HexOf(info.colour);
        colours.emplace_back(hex.begin(), hex.end());
    }
    module.attr("EQUATIONS") = equations;  // by index, as --equation names them
    module.attr("BOX_OPTIONS") = options;  // the boxes, by the batch tool's options
    module.attr("VERDICTS") = verdicts;    // by code, as the CSV names them
    module.attr("COLOURS") = colours;      // by code, "#RRGGBB" as the CSV writes them
    module.attr("NO_VERDICT") = kNoVerdictIndex;
    // The counts the batch tool's options take, which the package's arguments are held to.
    module.attr("MOST_STEPS") = kMostSteps;
    module.attr("MOST_THREADS") = kMostThreads;
    module.attr("MOST_PERIOD") = kMostTruePeriod;
    module.attr("MOST_LATTICE_SIDE") = kMaxLatticeSide;
    module.attr("LEAST_REGIME_LENGTH") = kLeastRegimeLength;
    module.attr("__version__") = ORBITSCOPE_VERSION;
}

}  // namespace

}  // namespace orbitscope

PYBIND11_MODULE(_core, module) {
    namespace py = pybind11;
    using namespace orbitscope;
    module.doc() = "The computation of orbitscope; use the package orbitscope.";
    // One class for each kind of run error, under one base, as the batch tool reports them.
    static py::exception<Exception> error(module, "Error");
    static py::exception<ConvertError> convert(module, "ConvertError", error.ptr());
    static py::exception<FloatingPointError> numeric(module, "FloatingPointError", error.ptr());
    static py::exception<RunRefusedError> refused(module, "RunRefusedError", error.ptr());
    py::register_exception_translator([](std::exception_ptr raised) {
        try {
            if (raised) std::rethrow_exception(raised);
        } catch (const RunStopped& stopped) {
            PyErr_SetString(PyExc_KeyboardInterrupt, stopped.what());
        } catch (const ConvertError& e) {
            convert(MessageOf(e).c_str());
        } catch (const FloatingPointError& e) {
            numeric(MessageOf(e).c_str());
        } catch (const RunRefusedError& e) {
            refused(MessageOf(e).c_str());
        } catch (const Exception& e) {
            error(MessageOf(e).c_str());
        }
    });
    AddTables(module);
    AddScanCalls(module);
    AddOrbitCall(module);
    AddGridAnalyses(module);
    AddPeriodCalls(module);
    AddSegmentCalls(module);
    AddManifoldCalls(module);
}
