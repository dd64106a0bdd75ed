// The attractor diagram and the basins from the command line: their inputs from the boxes and
// the options, and their outputs.
#include "batch/BatchOnlyModes.h"

#include <optional>

#include "batch/BatchOptions.h"
#include "batch/ErrorLine.h"
#include "batch/OutputFile.h"
#include "batch/ProgressBar.h"
#include "engine/BifurcationCurves.h"
#include "modes/AttractorDiagram.h"
#include "modes/Basins.h"
#include "modes/HomoclinicTangency.h"
#include "modes/RunSetup.h"
#include "modes/SaddleManifolds.h"
#include "output/AttractorDiagramCsv.h"
#include "output/BasinsCsv.h"
#include "output/CurvesCsv.h"
#include "output/DensityPng.h"
#include "output/ManifoldsCsv.h"
#include "output/Provenance.h"
#include "output/ResultsText.h"
#include "platform/BoxText.h"
#include "platform/FloatingPoint.h"
#include "platform/NumberText.h"
#include "platform/StopPoll.h"

namespace orbitscope {

namespace {

// Taken from the structure's own default, so a change there carries through to DiagramOptionsOf.
constexpr unsigned kDefaultRecorded = AttractorDiagramOptions{}.recorded;
constexpr unsigned kDefaultDensityRows = AttractorDiagramOptions{}.densityRows;

// Into `result`, which keeps the columns done when a stop raises RunStopped.
void ComputeDiagram(AttractorDiagram& result, const BatchOptions& options, const RunOptions& run) {
    OrbitInputs orbit(options.inputs);
    // The zeros fill the places of a1 and a2, which the segment from the boxes supplies along the
    // diagram.
    ComputeAttractorDiagramInto(result, ParametersOf(orbit, 0, 0), StartOf(orbit),
                                SegmentOfBoxes(options.inputs), DiagramOptionsOf(options), run);
}

// Into `result`, which keeps the cells done when a stop raises RunStopped.
void ComputeBasins(BasinMap& result, const BatchOptions& options, const RunOptions& run) {
    const FormInputs& in = options.inputs;
    // Both upper ends are dereferenced unchecked, so the options must have them set before a basin
    // run. Here the plane point stays fixed at the "from" boxes and the starting values vary.
    const StartRectangle rectangle =
        RectangleOfBoxes(in, *options.extra.lambda0To, *options.extra.lambda1To);
    ScanBasinsInto(result, in, BoxToFloat(in, kA1FromBox), BoxToFloat(in, kA2FromBox), rectangle,
                   run);
}

// The curves of the cycle at (--from-a1; --from-a2) within the boxes' rectangle.
CurvesOfCycle ComputeCurves(const BatchOptions& options, const RunOptions& run) {
    const FormInputs& in = options.inputs;
    // The order is a1 from, a1 to, then a2 from, a2 to; the starting point below comes from
    // options of its own, not from the boxes.
    const PlaneRectangle rectangle{BoxToFloat(in, kA1FromBox), BoxToFloat(in, kA1ToBox),
                                   BoxToFloat(in, kA2FromBox), BoxToFloat(in, kA2ToBox)};
    const PlanePoint from{StrToFloat(*options.extra.fromA1), StrToFloat(*options.extra.fromA2)};
    OrbitInputs orbit(in);
    // The tracing call takes the progress callback but no RunOptions, so the stop flag is made
    // available through this scope. It must stay alive until the call returns.
    const StopScope stop(run.stopRequested);
    return TraceBifurcationCurves(ParametersOf(orbit, 0, 0), StartOf(orbit), from, rectangle,
                                  options.analyses.Periods(), run.onProgress,
                                  options.extra.curveBranches);
}

// The manifolds of the saddle closed from (--lambda0; --lambda1) at (--a1; --a2).
SaddleManifolds ComputeManifolds(const BatchOptions& options, const RunOptions& run) {
    const FormInputs& in = options.inputs;
    OrbitInputs orbit(in);
    ManifoldControl control;
    control.length = options.extra.branchLength;
    // A manifold run works at a single map, so a1 and a2 are real values here, unlike the zeros
    // passed where a segment or a grid supplies them.
    const MapParameters map =
        ParametersOf(orbit, BoxToFloat(in, kA1FromBox), BoxToFloat(in, kA2FromBox));
    return ComputeSaddleManifolds(map, StartOf(orbit), options.extra.period, control, run);
}

// The first tangency of its branches along the segment from (--a1; --a2) to (--a1-to; --a2-to).
std::optional<TangencyFound> ComputeTangency(const BatchOptions& options, const RunOptions& run) {
    const FormInputs& in = options.inputs;
    OrbitInputs orbit(in);
    ManifoldControl control;
    control.length = options.extra.branchLength;
    // An empty result is a valid outcome, not an error: it is passed on to the writers as it is.
    return FindHomoclinicTangency(ParametersOf(orbit, 0, 0), StartOf(orbit), options.extra.period,
                                  SegmentOfBoxes(in), control, run);
}

}  // namespace

AttractorDiagramOptions DiagramOptionsOf(const BatchOptions& options) {
    AttractorDiagramOptions diagram;
    // An image width, when given, replaces the column count for the CSV too, since both outputs
    // are written from one diagram.
    diagram.columns = options.extra.imageWidth.value_or(options.extra.columns);
    diagram.densityRows = options.extra.imageHeight.value_or(kDefaultDensityRows);
    diagram.transient = options.analyses.transient;
    // The analyses' length always holds some value, so lengthGiven decides: without --length the
    // diagram records its own default count rather than the analyses' one.
    diagram.recorded = options.lengthGiven ? options.analyses.length : kDefaultRecorded;
    return diagram;
}

int RunBatchOnly(const BatchOptions& options, int threads, bool showProgress,
                 const std::atomic<bool>* stopRequested) {
    std::optional<OutputFile> points, results, image;
    try {
        // The points are left out only when an image is asked for without a points file. All
        // outputs are opened before any computing, so a file that cannot be opened ends the run at
        // once with code 1.
        if (!options.imageFile || options.pointsFile) points.emplace(options.pointsFile);
        if (options.resultsFile) results.emplace(*options.resultsFile);
        if (options.imageFile) image.emplace(*options.imageFile);
    } catch (const OutputError& error) {
        Report(error);
        return 1;
    }
    RunSetup setup(options.inputs, threads, stopRequested);
    // A reference, not a copy, so that what ShowProgress changes in setup.run on the next line
    // also reaches the computations.
    const RunOptions& run = setup.run;
    std::unique_ptr<ProgressBar> bar = ShowProgress(showProgress, setup.run);

    // A stop keeps the columns or cells done, written as a whole run's are.
    int status = 0;
    // Used for the diagram and the basins, whose results are filled in place. A stop sets the
    // status to 1 but lets control go on to the writing and Commit; any other exception passes
    // through to the handlers below. The bar is cleared before the message so that the two do not
    // mix.
    const auto keepingWhatWasDone = [&status, &bar](auto&& compute) {
        try {
            compute();
        } catch (const RunStopped& stopped) {
            bar.reset();
            Report(stopped);
            status = 1;
        }
        bar.reset();
    };
    try {
        if (*options.extra.mode == BatchOnlyMode::Attractor) {
            AttractorDiagram diagram;
            keepingWhatWasDone([&] { ComputeDiagram(diagram, options, run); });
            if (points) WriteAttractorDiagramCsv(points->Stream(), diagram);
            if (image) {
                // Index 0 of kBatchOnlyModes must remain the attractor diagram's row, since its
                // name goes into the picture.
                WriteDensityPng(image->Stream(), diagram, kBatchProgram, options.inputs,
                                kBatchOnlyModes[0].batchName);
            }
        } else if (*options.extra.mode == BatchOnlyMode::Curves) {
            // Curves, manifolds and the tangency are returned whole rather than filled in place,
            // so an exception while computing them skips both the writing and Commit.
            const CurvesOfCycle curves = ComputeCurves(options, run);
            bar.reset();
            if (points) WriteCurvesCsv(points->Stream(), curves);
        } else if (*options.extra.mode == BatchOnlyMode::Manifolds) {
            const SaddleManifolds manifolds = ComputeManifolds(options, run);
            bar.reset();
            if (points) WriteManifoldsCsv(points->Stream(), manifolds);
            if (results) WriteResultsText(results->Stream(), SaddleLines(manifolds));
        } else if (*options.extra.mode == BatchOnlyMode::Tangency) {
            const std::optional<TangencyFound> tangency = ComputeTangency(options, run);
            // Cleared before the output is written, as points may share the terminal with the bar.
            bar.reset();
            if (points) WriteTangencyCsv(points->Stream(), tangency);
            if (results) {
                WriteResultsText(results->Stream(),
                                 TangencyLines(tangency, options.extra.branchLength));
            }
        } else {
            // Any mode not matched above is treated as the basins, so a new mode needs its own
            // branch before this one.
            BasinMap basins;
            keepingWhatWasDone([&] { ComputeBasins(basins, options, run); });
            if (points) WriteBasinsCsv(points->Stream(), basins);
        }
        // Commits come only after every output has been written. They go one by one, so if the
        // image's commit throws, the results are already committed and the points are not.
        for (std::optional<OutputFile>* output : {&results, &image, &points}) {
            if (*output) (*output)->Commit();
        }
    } catch (const OutputError& error) {
        bar.reset();
        Report(error);
        return 1;
    } catch (const Exception& error) {
        // The bar may still be shown when a computation throws, so it is cleared before the
        // report; resetting it again after an earlier reset does nothing.
        bar.reset();
        Report(error);
        return 1;
    }
    // 0 for a whole run, 1 when a stop cut it short and the part done was written.
    return status;
}

}  // namespace orbitscope
