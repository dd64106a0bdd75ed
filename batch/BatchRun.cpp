#include "batch/BatchRun.h"

#include <deque>
#include <iostream>
#include <memory>
#include <optional>

#include "batch/AnalysedRaster.h"
#include "batch/BatchMaps.h"
#include "batch/ErrorLine.h"
#include "batch/OutputFile.h"
#include "batch/ProgressBar.h"
#include "engine/OrbitAnalysis.h"
#include "modes/GridCells.h"
#include "modes/MultistabilityMap.h"
#include "modes/RunSetup.h"
#include "modes/StartCommand.h"
#include "modes/TruePeriodMap.h"
#include "output/AnalysisText.h"
#include "output/PeriodMapPng.h"
#include "output/PointsCsv.h"
#include "output/Provenance.h"
#include "output/ResultsText.h"
#include "platform/Collected.h"
#include "platform/StopPoll.h"

namespace orbitscope {

namespace {

// The outputs a run may have.
struct Outputs {
    std::optional<OutputFile> points;  // none with a period map and no --points
    std::optional<OutputFile> results;
    std::optional<OutputFile> image;
    std::deque<std::optional<OutputFile>> mapImages;  // by the rows of MapImageRows
    std::optional<OutputFile> data;
};

// Writes one output and puts it in place; a failure is reported and costs no other output.
template <class Write>
bool Written(std::optional<OutputFile>& output, Write&& write) {
    if (!output) return true;
    try {
        write(output->Stream());
        output->Commit();
        return true;
    } catch (const OutputError& error) {
        Report(error);
    } catch (const Exception& error) {
        Report(error);
    }
    return false;
}

// The region scan's period map: one pixel per cell of the grid the scan walked, its hash taken
// while the scan ran. Without a CSV to write, the collected cells are let go once copied, so
// that a fine grid's writing holds two copies of them, not three.
void WriteImage(std::ostream& out, const BatchOptions& options, const ComputationState& state,
                CollectedRun& collected, bool keepRaster, WorkerPool* pool, RasterDigest& digest) {
    const VerdictRaster raster = RasterOf(state.sweep, collected.series.raster, pool);
    if (!keepRaster) std::vector<RasterPiece>().swap(collected.series.raster);
    const std::optional<std::string> hash = digest.Finish(raster.cells.size());
    WritePeriodMapPng(
        out, raster,
        ProvenanceOf(kBatchProgram, options.inputs, kWorkModes[options.inputs.workMode].batchName,
                     raster.columns, raster.rows, hash ? *hash : RasterHash(raster)),
        pool);
}

// The region scan's lines, x and y the grid's running sums with --exact-axes.
void WriteRaster(std::ostream& out, const BatchOptions& options, const ComputationState& state,
                 const CollectedRun& collected, WorkerPool* pool) {
    if (!options.exactAxes || collected.series.raster.empty()) {
        WriteRasterCsvLines(out, collected.series.raster, pool);
        return;
    }
    const ScanGrid grid = GridOf(state.sweep);
    const ExactAxes exact{grid.columns.values, grid.rows.values};
    WriteRasterCsvLines(out, collected.series.raster, pool, nullptr, &exact);
}

// The chosen analyses of the particular solution's orbit: lines after its verdict. Raises what
// the analyses raise.
void AddOrbitAnalyses(const BatchOptions& options, const ComputationState& state,
                      CollectedRun& collected, const RunOptions& run) {
    const AnalysisChoice& choice = options.analyses;
    if (!choice.Any() || collected.series.chunks.Count() == 0) return;
    OrbitInputs orbit(options.inputs);
    const MapParameters map = ParametersOf(orbit, state.sweep.A1From, state.sweep.A2From);
    // The orbit may be long: it looks at the stop as the scan's cells do.
    const StopScope stop(run.stopRequested);
    const PlotPoint& point = collected.series.chunks.Point(collected.series.chunks.Count() - 1);
    const std::optional<Verdict> verdict = point.verdict == PlotPoint::kNoVerdict
                                               ? std::nullopt
                                               : std::optional(Verdict{point.verdict});
    for (std::string& line :
         AnalysisLines(choice, AnalyseOrbit(choice, map, StartOf(orbit)), verdict)) {
        collected.memo.lines.push_back(std::move(line));
    }
}

}  // namespace

int RunBatch(const BatchOptions& options, int threads, bool showProgress,
             const std::atomic<bool>* stopRequested) {
    // Both outputs are opened, and the CSV's header written, before anything is computed, so
    // that an output that cannot be written is named at once. A region's analyses are made as
    // its lines are written.
    const std::optional<ExtraColumns> columns = AnalysisColumnsOf(options);
    Outputs out;
    try {
        bool map = options.imageFile || options.dataFile;
        for (const MapImageRow& row : MapImageRows()) map = map || options.*row.file;
        if (!map || options.pointsFile) out.points.emplace(options.pointsFile);
        if (options.resultsFile) out.results.emplace(*options.resultsFile);
        if (options.imageFile) out.image.emplace(*options.imageFile);
        for (const MapImageRow& row : MapImageRows()) {
            out.mapImages.emplace_back();
            if (options.*row.file) out.mapImages.back().emplace(*(options.*row.file));
        }
        if (options.dataFile) out.data.emplace(*options.dataFile);
        if (out.points) {
            WritePointsCsvHeader(out.points->Stream(), columns ? &*columns : nullptr);
            out.points->Flush();
        }
    } catch (const OutputError& error) {
        Report(error);
        return 1;
    }
    // The count's lattice is refused before the scan takes its memory, not after it.
    if (options.analyses.Has(OrbitAnalysisId::Attractors)) {
        try {
            RequireLatticeSide(options.analyses.latticeSide);
        } catch (const Exception& error) {
            Report(error);
            return 1;
        }
    }

    RunSetup setup(options.inputs, threads, stopRequested);
    ComputationState& state = setup.state;
    CollectedRun& collected = setup.collected;
    RunOptions& run = setup.run;
    std::unique_ptr<ProgressBar> bar = ShowProgress(showProgress, run);

    // A period map's hash is taken as the pieces come, on the run's thread, which waits for them.
    RasterDigest digest;
    DigestingSeries digesting(collected.series, digest);
    PointSeries& series = options.imageFile ? static_cast<PointSeries&>(digesting)
                                            : static_cast<PointSeries&>(collected.series);
    int status = 0;
    // A stop is said once, wherever it came: in the scan, between its parts or in the analyses.
    bool stopSaid = false;
    const auto fail = [&](const Exception& error) {
        bar.reset();
        status = 1;
        if (dynamic_cast<const RunStopped*>(&error) != nullptr) {
            if (stopSaid) return;
            stopSaid = true;
        }
        Report(error);
    };
    try {
        RunStart(state, Form{options.inputs, collected.memo, series}, run);
    } catch (const Exception& error) {
        fail(error);
    }
    // What the run made is analysed, also after an error; a stop ends the analyses too.
    if (!columns && options.analyses.Any() && !run.StopRequested()) {
        try {
            AddOrbitAnalyses(options, state, collected, run);
        } catch (const Exception& error) {
            fail(error);
        }
    }
    // The maps cover the cells the scan reached, also after an error; a data file has every
    // map the run makes.
    MapArrays maps;
    std::optional<MapRequest> request;
    std::string verdictHash;
    const std::vector<MapKind> kinds = MapsToMake(options);
    if ((out.data || !kinds.empty()) && !run.StopRequested() && !collected.series.raster.empty()) {
        bool made = true;
        try {
            request = MapRequestOf(options, state, collected.series.raster.back().EndCell());
        } catch (const Exception& error) {
            made = false;
            fail(error);
        }
        for (const MapKind kind : kinds) {
            if (!request || run.StopRequested()) break;
            try {
                MapOf(kind, *request, run, maps);
            } catch (const Exception& error) {
                made = false;
                fail(error);
            }
        }
        if (out.data && made && !run.StopRequested()) {
            const VerdictRaster raster = RasterOf(state.sweep, collected.series.raster, run.pool);
            verdictHash = RasterHash(raster);
            maps[static_cast<std::size_t>(MapKind::Verdicts)] = VerdictCodes(raster);
        }
    }
    bar.reset();
    // Each output is written whatever becomes of the others: a closed standard output does not
    // cost the results file. A run that failed before its first point has no period map.
    bool written = Written(
        out.results, [&](std::ostream& stream) { WriteResultsText(stream, collected.memo.lines); });
    if (status == 0 || collected.series.HasPoints()) {
        written = Written(out.image,
                          [&](std::ostream& stream) {
                              WriteImage(stream, options, state, collected, out.points.has_value(),
                                         run.pool, digest);
                          }) &&
                  written;
    }
    for (std::size_t i = 0; i < MapImageRows().size(); ++i) {
        const MapKind kind = MapImageRows()[i].kind(options);
        const std::optional<MapValues>& values = maps[static_cast<std::size_t>(kind)];
        if (!values) continue;
        written = Written(out.mapImages[i],
                          [&](std::ostream& stream) {
                              WriteMapImage(stream, kind, options, maps, request->grid, run.pool);
                          }) &&
                  written;
    }
    if (maps[static_cast<std::size_t>(MapKind::Verdicts)]) {
        written = Written(out.data,
                          [&](std::ostream& stream) {
                              WriteDataFile(stream, options, request->grid, maps, verdictHash);
                          }) &&
                  written;
    }
    // A run stopped before its lines are written draws no bar for them.
    const bool stoppedBefore = run.StopRequested();
    const bool barForTheLines = showProgress && !stoppedBefore;
    Analysed analysed = Analysed::kWhole;
    written = Written(out.points,
                      [&](std::ostream& stream) {
                          WritePointsCsvLines(stream, collected.series.chunks.Chunks(), run.pool);
                          if (!columns) {
                              WriteRaster(stream, options, state, collected, run.pool);
                              return;
                          }
                          analysed = WriteAnalysedRaster(stream, options, state, collected,
                                                         *columns, run, barForTheLines);
                      }) &&
              written;
    if (analysed == Analysed::kFailed) status = 1;
    // Also a stop that came between the parts, which none of them raised.
    if ((stoppedBefore || analysed == Analysed::kStopped) && !stopSaid) Report(RunStopped());
    if (!written) status = 1;
    return status;
}

}  // namespace orbitscope
