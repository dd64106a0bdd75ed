// The attractor diagram and the basins from the command line: their inputs from the boxes and
// the options, and their outputs.
#include "batch/BatchOnlyModes.h"

#include <optional>

#include "batch/BatchOptions.h"
#include "batch/ErrorLine.h"
#include "batch/OutputFile.h"
#include "batch/RunSetup.h"
#include "modes/AttractorDiagram.h"
#include "modes/Basins.h"
#include "modes/RunningSum.h"
#include "output/AttractorDiagramCsv.h"
#include "output/BasinsCsv.h"
#include "output/DensityPng.h"
#include "output/Provenance.h"
#include "platform/BoxText.h"
#include "platform/FloatingPoint.h"

namespace orbitscope {

namespace {

constexpr unsigned kDefaultRecorded = AttractorDiagramOptions{}.recorded;
constexpr unsigned kDefaultDensityRows = AttractorDiagramOptions{}.densityRows;

AttractorDiagram Diagram(const BatchOptions& options, const RunOptions& run) {
    const FormInputs& in = options.inputs;
    const ParameterSegment segment{BoxToFloat(in, kA1FromBox), BoxToFloat(in, kA2FromBox),
                                   BoxToFloat(in, kA1ToBox), BoxToFloat(in, kA2ToBox)};
    AttractorDiagramOptions diagram;
    diagram.columns = options.extra.imageWidth.value_or(options.extra.columns);
    diagram.densityRows = options.extra.imageHeight.value_or(kDefaultDensityRows);
    diagram.transient = options.analyses.transient;
    diagram.recorded = options.lengthGiven ? options.analyses.length : kDefaultRecorded;
    return ComputeAttractorDiagram(in, segment, diagram, run);
}

// Cells of the rectangle along one start value: as many as the running sums from the lower
// limit by the step below the upper one.
unsigned CellsAlong(const FormInputs& inputs, Box from, const std::string& to) {
    const double upper = NarrowToDouble(BoxToFloat(to, from));
    const double step = BoxToDouble(inputs, kStepBox);
    RequirePositiveStep(step);
    const std::size_t cells = WalkAxis(BoxToFloat(inputs, from), upper, step).values.size();
    return static_cast<unsigned>(cells);
}

BasinMap Basins(const BatchOptions& options, const RunOptions& run) {
    const FormInputs& in = options.inputs;
    StartRectangle rectangle;
    rectangle.lambda0From = BoxToFloat(in, kLambda0Box);
    rectangle.lambda0To = BoxToFloat(*options.extra.lambda0To, kLambda0Box);
    rectangle.lambda1From = BoxToFloat(in, kLambda1Box);
    rectangle.lambda1To = BoxToFloat(*options.extra.lambda1To, kLambda1Box);
    rectangle.columns = CellsAlong(in, kLambda0Box, *options.extra.lambda0To);
    rectangle.rows = CellsAlong(in, kLambda1Box, *options.extra.lambda1To);
    return ScanBasins(in, BoxToFloat(in, kA1FromBox), BoxToFloat(in, kA2FromBox), rectangle, run);
}

}  // namespace

int RunBatchOnly(const BatchOptions& options, int threads, const std::atomic<bool>* stopRequested) {
    std::optional<OutputFile> points, results, image;
    try {
        if (!options.imageFile || options.pointsFile) points.emplace(options.pointsFile);
        if (options.resultsFile) results.emplace(*options.resultsFile);
        if (options.imageFile) image.emplace(*options.imageFile);
    } catch (const OutputError& error) {
        Report(error);
        return 1;
    }
    RunSetup setup(options.inputs, threads, stopRequested);
    const RunOptions& run = setup.run;

    try {
        if (*options.extra.mode == BatchOnlyMode::Attractor) {
            const AttractorDiagram diagram = Diagram(options, run);
            if (points) WriteAttractorDiagramCsv(points->Stream(), diagram);
            if (image) {
                WriteDensityPng(image->Stream(), diagram, kBatchProgram, options.inputs,
                                kBatchOnlyModes[0].batchName);
            }
        } else {
            const BasinMap basins = Basins(options, run);
            if (points) WriteBasinsCsv(points->Stream(), basins);
        }
        for (std::optional<OutputFile>* output : {&results, &image, &points}) {
            if (*output) (*output)->Commit();
        }
    } catch (const OutputError& error) {
        Report(error);
        return 1;
    } catch (const Exception& error) {
        Report(error);
        return 1;
    }
    return 0;
}

}  // namespace orbitscope
