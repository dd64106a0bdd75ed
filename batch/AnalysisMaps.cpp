/*
 * Scans the grid of a region scan for one code a cell, writes such a map as a PNG and names a code
 * in words. The kind chooses the scan, the extra texts and the writer, so one map needs the same
 * kind in all three functions. The options that drove the scan also go into the PNG's texts, so
 * both calls must get the same ones.
 */
#include "batch/AnalysisMaps.h"

#include "modes/GridCells.h"
#include "modes/RegimeMap.h"
#include "modes/WorkModes.h"
#include "output/Provenance.h"
#include "output/RasterDigest.h"

namespace orbitscope {

CodeMap AnalysisMapOf(MapKind kind, const FormInputs& inputs, const RegimeOptions& options,
                      const ComputationState& state, std::span<const RasterPiece> raster,
                      const RunOptions& run) {
    OrbitInputs orbit(inputs);
    const MapParameters map = ParametersOf(orbit, 0, 0);
    const ScanGrid grid = GridOf(state.sweep);
    // The analysis ends where the raster does; an empty raster has no last piece to ask and means
    // no cells.
    const std::uint64_t reached = raster.empty() ? 0 : raster.back().EndCell();
    if (kind == MapKind::Regimes) {
        RegimeMap regimes = ScanRegimes(map, StartOf(orbit), grid, options, run, reached);
        return {regimes.columns, regimes.rows, std::move(regimes.codes)};
    }
    TruePeriodMap periods =
        ScanTruePeriods(map, StartOf(orbit), grid,
                        {options.transient, options.longest, options.budget}, run, reached);
    return {periods.columns, periods.rows, std::move(periods.codes)};
}

void WriteAnalysisMap(std::ostream& out, MapKind kind, const FormInputs& inputs,
                      const RegimeOptions& options, const CodeMap& map, WorkerPool* pool) {
    // The digest covers the codes themselves, not the encoded image.
    PngTexts texts =
        ProvenanceOf(kBatchProgram, inputs, kWorkModes[inputs.workMode].batchName, map.columns,
                     map.rows, Sha256Hex(map.codes.data(), map.codes.size()));
    if (kind == MapKind::Regimes) {
        AddRegimeOptions(texts, options);
        WriteRegimePng(out, map.columns, map.rows, map.codes.data(), texts, pool);
        return;
    }
    AddPeriodSearch(texts, {options.transient, options.longest, options.budget});
    WriteTruePeriodPng(out, map.columns, map.rows, map.codes.data(), texts, pool);
}

std::string CodeName(MapKind kind, std::uint8_t code) {
    // Tested before the kind, as it means the same in both maps.
    if (code == kNotComputedCode) return "не посчитана";
    if (kind == MapKind::Regimes) {
        // A code past the table is shown as a number instead of indexing beyond its end.
        return code < kRegimes.size() ? "«" + std::string(kRegimes[code].name) + "»"
                                      : "код " + std::to_string(code);
    }
    switch (code) {
        case kNoPeriodCode:
            return "без периода";
        case kDivergesCode:
            return "расходится";
        default:
            return "период " + std::to_string(code);
    }
}

}  // namespace orbitscope
