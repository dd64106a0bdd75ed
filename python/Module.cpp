// orbitscope._core: the computation's entry points for the package orbitscope, the tables the
// package derives its arguments from, and the computation's errors as Python exceptions whose
// messages are the batch tool's.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <string>
#include <vector>

#include "engine/Equations.h"
#include "engine/OrbitAnalysis.h"
#include "engine/Regime.h"
#include "engine/TrueCycle.h"
#include "engine/Verdict.h"
#include "modes/AttractorDiagram.h"
#include "modes/MultistabilityMap.h"
#include "modes/PlaneMaps.h"
#include "modes/RunLimits.h"
#include "modes/TruePeriodMap.h"
#include "output/PeriodMapPng.h"
#include "output/PeriodPalette.h"
#include "platform/Errors.h"
#include "platform/Form.h"
#include "platform/NumberText.h"
#include "python/Calls.h"

namespace orbitscope {

namespace {

namespace py = pybind11;

// The batch tool's line after its name: the option of the box whose text caused the error.
std::string MessageOf(const Exception& error) {
    const std::optional<Box> box = error.FromBox();
    return (box ? std::string(OptionOf(*box)) + ": " : std::string()) + error.what();
}

// The plane maps, by kind: the package's grid calls name their arrays and take their types
// from these rows.
py::list PlaneMapsOf() {
    py::list maps;
    for (const PlaneMapRow& row : kPlaneMaps) {
        py::dict map;
        map["name"] = std::string(row.name);
        map["kind"] = std::string(row.text);
        map["title"] = std::string(row.title);
        map["dtype"] = std::string(DtypeName(row.value));
        maps.append(map);
    }
    return maps;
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
    // The window's texts of the boxes, by the batch tool's options.
    const FormInputs form = DefaultFormInputs();
    py::dict boxDefaults;
    for (const BoxOption& option : kBoxOptions) {
        boxDefaults[py::str(std::string(option.name))] =
            form.texts[static_cast<std::size_t>(option.box) - 1];
    }
    module.attr("BOX_DEFAULTS") = boxDefaults;
    py::dict boxMeanings;  // what each holds, as the batch tool's help says it
    for (const BoxOption& option : kBoxOptions) {
        boxMeanings[py::str(std::string(option.name))] = std::string(option.meaning);
    }
    module.attr("BOX_MEANINGS") = boxMeanings;
    // The counts the batch tool takes when its options leave them out.
    const AnalysisChoice analyses;
    const MultistabilityOptions lattice;
    const AttractorDiagramOptions diagram;
    py::dict defaults;
    defaults["transient"] = analyses.transient;
    defaults["length"] = analyses.length;
    defaults["max_period"] = analyses.longestPeriod;
    defaults["budget"] = analyses.periodBudget;
    defaults["side"] = lattice.side;
    defaults["radius"] = FloatToStr(lattice.radius);
    defaults["columns"] = diagram.columns;
    defaults["recorded"] = diagram.recorded;
    defaults["rows"] = diagram.densityRows;
    module.attr("DEFAULTS") = defaults;
    // "#RRGGBB" by true-period code, as the period map's PNG colours it; None for a cell not
    // computed, which the PNG leaves transparent.
    py::list periodColours;
    for (int code = 0; code <= 255; ++code) {
        if (code == kNotComputedCode) {
            periodColours.append(py::none());
            continue;
        }
        const std::array<char, 7> hex = HexOf(PeriodColour(static_cast<std::uint8_t>(code)));
        periodColours.append(std::string(hex.begin(), hex.end()));
    }
    module.attr("PERIOD_COLOURS") = periodColours;
    // The counts the batch tool's options take, which the package's arguments are held to.
    module.attr("MOST_STEPS") = kMostSteps;
    module.attr("MOST_THREADS") = kMostThreads;
    module.attr("MOST_PERIOD") = kMostTruePeriod;
    module.attr("MOST_LATTICE_SIDE") = kMaxLatticeSide;
    module.attr("LEAST_REGIME_LENGTH") = kLeastRegimeLength;
    module.attr("PLANE_MAPS") = PlaneMapsOf();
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
    AddCurveCalls(module);
    AddManifoldCalls(module);
}
