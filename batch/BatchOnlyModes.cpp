// The attractor diagram and the basins from the command line: their inputs from the boxes and
// the options, their CSV, and the attractor diagram's density image.
#include "batch/BatchOnlyModes.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iostream>
#include <optional>

#include "batch/BatchOptions.h"
#include "batch/ErrorLine.h"
#include "batch/OutputFile.h"
#include "batch/RunSetup.h"
#include "engine/Verdict.h"
#include "modes/AttractorDiagram.h"
#include "modes/Basins.h"
#include "output/PeriodMapPng.h"
#include "output/Provenance.h"
#include "platform/BoxText.h"
#include "platform/FloatingPoint.h"

namespace orbitscope {

namespace {

constexpr unsigned kDefaultRecorded = AttractorDiagramOptions{}.recorded;
constexpr unsigned kDefaultDensityRows = AttractorDiagramOptions{}.densityRows;

void PutNumber(std::string& line, Extended value) {
    char text[32];
    line.append(text, std::to_chars(text, text + sizeof text, NarrowToDouble(value)).ptr);
}

// Into `result`, which keeps the columns done when a stop raises RunStopped.
void ComputeDiagram(AttractorDiagram& result, const BatchOptions& options, const RunOptions& run) {
    const FormInputs& in = options.inputs;
    const ParameterSegment segment{BoxToFloat(in, kA1FromBox), BoxToFloat(in, kA2FromBox),
                                   BoxToFloat(in, kA1ToBox), BoxToFloat(in, kA2ToBox)};
    OrbitInputs orbit(in);
    ComputeAttractorDiagramInto(result, ParametersOf(orbit, 0, 0), StartOf(orbit), segment,
                                DiagramOptionsOf(options), run);
}

void WriteDiagramCsv(std::ostream& out, const AttractorDiagram& diagram) {
    out << "p,a1,a2,x\n";
    std::string line;
    for (const AttractorColumn& column : diagram.columns) {
        std::string start;
        PutNumber(start, column.p);
        start += ',';
        PutNumber(start, column.a1);
        start += ',';
        PutNumber(start, column.a2);
        start += ',';
        for (const Extended x : column.x) {
            line = start;
            PutNumber(line, x);
            line += '\n';
            out << line;
        }
    }
}

// Darker where more points fall, on a logarithmic scale; white where none do.
void WriteDiagramImage(std::ostream& out, const BatchOptions& options,
                       const AttractorDiagram& diagram) {
    const std::uint32_t most =
        diagram.density.empty() ? 0
                                : *std::max_element(diagram.density.begin(), diagram.density.end());
    const std::uint64_t columns = diagram.columns.size(), rows = diagram.densityRows;
    std::vector<std::uint8_t> levels(columns * rows, 255);
    for (std::uint64_t row = 0; row < rows; ++row) {
        for (std::uint64_t column = 0; column < columns; ++column) {
            const std::uint32_t count =
                diagram.Density(static_cast<unsigned>(column), static_cast<unsigned>(row));
            if (count == 0) continue;
            const double share = std::log1p(count) / std::log1p(most);
            levels[row * columns + column] =
                static_cast<std::uint8_t>(std::lround(230 * (1 - share)));
        }
    }
    const std::string hash =
        Sha256Hex(diagram.density.data(), diagram.density.size() * sizeof(std::uint32_t));
    WriteGreyPng(out, columns, rows, levels,
                 ProvenanceOf(kBatchProgram, options.inputs, kBatchOnlyModes[0].batchName, columns,
                              rows, hash));
}

// Into `result`, which keeps the cells done when a stop raises RunStopped.
void ComputeBasins(BasinMap& result, const BatchOptions& options, const RunOptions& run) {
    const FormInputs& in = options.inputs;
    StartRectangle rectangle;
    rectangle.lambda0From = BoxToFloat(in, kLambda0Box);
    rectangle.lambda0To = BoxToFloat(*options.extra.lambda0To, kLambda0Box);
    rectangle.lambda1From = BoxToFloat(in, kLambda1Box);
    rectangle.lambda1To = BoxToFloat(*options.extra.lambda1To, kLambda1Box);
    rectangle = WithSweptCells(rectangle, BoxToDouble(in, kStepBox));
    ScanBasinsInto(result, in, BoxToFloat(in, kA1FromBox), BoxToFloat(in, kA2FromBox), rectangle,
                   run);
}

void WriteBasinsCsv(std::ostream& out, const BasinMap& basins) {
    out << "x,y,colour,verdict,attractor\n";
    std::string line;
    for (std::size_t row = 0; row < basins.lambda1.size(); ++row) {
        for (std::size_t column = 0; column < basins.lambda0.size(); ++column) {
            const BasinCell& cell =
                basins.At(static_cast<unsigned>(column), static_cast<unsigned>(row));
            if (cell.verdict == PlotPoint::kNoVerdict) continue;  // a stop left it undone
            line.clear();
            PutNumber(line, basins.lambda0[column]);
            line += ',';
            PutNumber(line, basins.lambda1[row]);
            line += ',';
            const std::array<char, 7> colour = HexOf(cell.colour);
            line.append(colour.begin(), colour.end());
            line += ',';
            line += InfoOf(static_cast<Verdict>(cell.verdict)).member;
            line += ',';
            if (cell.attractor >= 0) line += std::to_string(cell.attractor);
            line += '\n';
            out << line;
        }
    }
}

}  // namespace

AttractorDiagramOptions DiagramOptionsOf(const BatchOptions& options) {
    AttractorDiagramOptions diagram;
    diagram.columns = options.extra.imageWidth.value_or(options.extra.columns);
    diagram.densityRows = options.extra.imageHeight.value_or(kDefaultDensityRows);
    diagram.transient = options.analyses.transient;
    diagram.recorded = options.lengthGiven ? options.analyses.length : kDefaultRecorded;
    return diagram;
}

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

    // A stop keeps the columns or cells done, written as a whole run's are.
    int status = 0;
    const auto keepingWhatWasDone = [&status](auto&& compute) {
        try {
            compute();
        } catch (const RunStopped& stopped) {
            Report(stopped);
            status = 1;
        }
    };
    try {
        if (*options.extra.mode == BatchOnlyMode::Attractor) {
            AttractorDiagram diagram;
            keepingWhatWasDone([&] { ComputeDiagram(diagram, options, run); });
            if (points) WriteDiagramCsv(points->Stream(), diagram);
            if (image) WriteDiagramImage(image->Stream(), options, diagram);
        } else {
            BasinMap basins;
            keepingWhatWasDone([&] { ComputeBasins(basins, options, run); });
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
    return status;
}

}  // namespace orbitscope
