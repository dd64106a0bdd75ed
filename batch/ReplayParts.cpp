#include "batch/ReplayParts.h"

#include "modes/GridCells.h"
#include "modes/RunSetup.h"
#include "modes/RunningSum.h"
#include "modes/StartCommand.h"
#include "modes/WorkModes.h"
#include "platform/Collected.h"
#include "platform/NumberText.h"

namespace orbitscope {

namespace {

// A work mode outside the table: Start converts the boxes and runs nothing.
constexpr int kConvertOnly = -1;
static_assert(!IsWorkMode(kConvertOnly));

}  // namespace

int Say(std::ostream& out, const std::string& text, int status) {
    out << "orbitscope-batch: " << text << '\n';
    return status;
}

std::string SizeText(std::uint64_t columns, std::uint64_t rows) {
    return std::to_string(columns) + " × " + std::to_string(rows);
}

std::string GridDifference(std::uint64_t columns, std::uint64_t rows, std::uint64_t imageColumns,
                           std::uint64_t imageRows) {
    return "сетка " + SizeText(columns, rows) + ", а в рисунке " +
           SizeText(imageColumns, imageRows);
}

// The stored text an error came from, with the option it stands for: "orbitscope Edit4"
// (--a11).
std::string StoredBoxPart(const Exception& error) {
    const std::optional<Box> box = error.FromBox();
    if (!box) return {};
    return Quoted(BoxKey(*box)) + " (" + std::string(OptionOf(*box)) + "): ";
}

// A run that ended in error: one a stored box's text raised means the file keeps no inputs of a
// run (status 2), and its message names the file and the text.
int RunFailed(const std::string& path, const Exception& error) {
    if (error.FromBox()) {
        return Say(std::cerr,
                   "в рисунке " + Quoted(path) + " " + StoredBoxPart(error) + error.what(),
                   kNotAMap);
    }
    return Say(std::cerr, error.what(), kDiffers);
}

// The size of the grid that the stored inputs give, as the scan finds it before its first
// orbit. Raises what converting the boxes and the scan's guards raise.
std::pair<std::uint64_t, std::uint64_t> GridSizeOf(const FormInputs& inputs) {
    FormInputs converted = inputs;
    converted.workMode = kConvertOnly;
    ComputationState state;
    CollectedRun collected;
    RunStart(state, collected.FormOf(converted));
    const SweepValues& sweep = state.sweep;
    RequirePositiveStep(sweep.Step);
    const SweepCount columns = CountSweep(sweep.A1From, sweep.A1To, sweep.Step);
    const SweepCount rows = CountSweep(sweep.A2From, sweep.A2To, sweep.Step);
    RequireWithinCap(Times(rows.values, columns.values), kMaxScanCells);
    return {columns.values.value, rows.values.value};
}

void RequireStoredGrid(const StoredRun& stored, std::uint64_t columns, std::uint64_t rows) {
    std::pair<std::uint64_t, std::uint64_t> size;
    try {
        size = GridSizeOf(stored.inputs);
    } catch (const Exception& error) {
        throw ReplayEnd("входные данные не задают перебор: " + StoredBoxPart(error) + error.what(),
                        kNotAMap);
    }
    if (size != std::pair(stored.columns, stored.rows)) {
        throw ReplayEnd("не совпадает: " + GridDifference(size.first, size.second, columns, rows),
                        kDiffers);
    }
}

BatchOptions OptionsOf(const StoredRun& stored) {
    BatchOptions options;
    options.inputs = stored.inputs;
    AnalysisChoice& a = options.analyses;
    if (stored.periods) {
        a.transient = stored.periods->transient;
        a.longestPeriod = stored.periods->longest;
        a.periodBudget = stored.periods->budget;
    }
    if (stored.regimeLength) a.length = *stored.regimeLength;
    if (stored.proofs) a.Choose(OrbitAnalysisId::Proof);
    if (stored.exponents) {
        a.transient = stored.exponents->transient;
        a.length = stored.exponents->length;
    }
    if (stored.lattice) {
        a.Choose(OrbitAnalysisId::Attractors);
        a.latticeSide = stored.lattice->side;
        options.extra.icsRadius = stored.lattice->radius;
        bool positive = false;
        try {
            positive = StrToFloat(stored.lattice->radius) > 0;
        } catch (const ConvertError&) {
        }
        if (!positive) {
            throw ReplayEnd("испорчен радиус " + Quoted(stored.lattice->radius), kNotAMap);
        }
    }
    return options;
}

std::string VerdictName(std::int8_t code) {
    if (code == VerdictRaster::kNone) return "нет вердикта";
    return "«" + std::string(InfoOf(static_cast<Verdict>(code)).text) + "»";
}

}  // namespace orbitscope
