// Each cell is one Start of the classifier with its start values typed into the λ boxes, and
// the attractor is identified from the same values. Labels and shades are given once every cell
// is done, in the label order, so they are the same for any thread count.
#include "modes/Basins.h"

#include <algorithm>
#include <optional>
#include <span>

#include "engine/Classifier.h"
#include "engine/Verdict.h"
#include "modes/RunningSum.h"
#include "modes/SpreadCells.h"
#include "platform/BoxText.h"
#include "platform/FloatingPoint.h"
#include "platform/NumberText.h"

namespace orbitscope {

namespace {

void Refuse(const FormInputs& inputs, const StartRectangle& rectangle) {
    if (rectangle.columns == 0 || rectangle.rows == 0) {
        throw RunRefusedError("Бассейны: число столбцов и строк должно быть больше нуля");
    }
    RequireWithinCap({static_cast<std::uint64_t>(rectangle.columns) * rectangle.rows});
    if (!IsEquation(inputs.equation)) throw RunRefusedError("Бассейны: уравнение не выбрано");
}

// The middles of `count` equal parts of [from, to], each rounded as its box text reads back.
std::vector<Extended> MiddlesOf(Extended from, Extended to, unsigned count) {
    std::vector<Extended> middles;
    const Extended part = Checked(to - from) / count;
    for (unsigned i = 0; i < count; ++i) {
        middles.push_back(StrToFloat(FloatToStr(Checked(from + (part * (i + 0.5L))))));
    }
    return middles;
}

// The classifier's verdict as the plot shows it: the last point it reports.
class LastVerdict final : public ResultsList, public PointSeries {
  public:
    void Clear() override {}
    void Append(std::string) override {}
    void AddXY(const PlotPoint& point) override { verdict = point.verdict; }

    std::int8_t verdict = PlotPoint::kNoVerdict;
};

// For each verdict, its cells' attractors ranked by label; cells that diverge keep the colour.
void Shade(BasinMap& map) {
    for (int verdict = 0; verdict < kVerdictCount; ++verdict) {
        std::vector<int> labels;
        for (const BasinCell& cell : map.cells) {
            if (cell.verdict == verdict && cell.attractor >= 0) labels.push_back(cell.attractor);
        }
        std::sort(labels.begin(), labels.end());
        labels.erase(std::unique(labels.begin(), labels.end()), labels.end());
        const TColor colour = InfoOf(static_cast<Verdict>(verdict)).colour;
        const int shades = static_cast<int>(labels.size());
        for (BasinCell& cell : map.cells) {
            if (cell.verdict != verdict) continue;
            const auto rank = std::lower_bound(labels.begin(), labels.end(), cell.attractor);
            cell.colour = cell.attractor < 0
                              ? colour
                              : BasinShade(colour, static_cast<int>(rank - labels.begin()), shades);
        }
    }
}

// Labels the cells, in the label order, and shades them.
void Label(BasinMap& basins, std::span<const std::optional<Attractor>> reached) {
    AttractorLabels labels = LabelAttractors(reached);
    for (std::size_t cell = 0; cell < basins.cells.size(); ++cell) {
        basins.cells[cell].attractor = labels.labels[cell];
    }
    basins.attractors = std::move(labels.attractors);
    Shade(basins);
}

// A stop may leave a few cells done of millions: they are labelled and shaded on their own,
// in their order, which gives them the labels and shades they would have among all the cells.
void LabelTheCellsDone(BasinMap& basins, std::vector<std::optional<Attractor>>& reached) {
    std::vector<std::size_t> done;
    for (std::size_t cell = 0; cell < basins.cells.size(); ++cell) {
        if (basins.cells[cell].verdict != PlotPoint::kNoVerdict) done.push_back(cell);
    }
    BasinMap part;
    std::vector<std::optional<Attractor>> partReached;
    // Taken at once: grown cell by cell, the copies of a million cells' attractors took most of
    // the time a stop may take.
    part.cells.reserve(done.size());
    partReached.reserve(done.size());
    for (const std::size_t cell : done) {
        part.cells.push_back(basins.cells[cell]);
        partReached.push_back(reached[cell]);
    }
    Label(part, partReached);
    for (std::size_t k = 0; k < done.size(); ++k) basins.cells[done[k]] = part.cells[k];
    basins.attractors = std::move(part.attractors);
}

}  // namespace

StartRectangle RectangleOfBoxes(const FormInputs& inputs, std::string_view lambda0To,
                                std::string_view lambda1To) {
    StartRectangle rectangle;
    rectangle.lambda0From = BoxToFloat(inputs, kLambda0Box);
    rectangle.lambda0To = BoxToFloat(lambda0To, kLambda0Box);
    rectangle.lambda1From = BoxToFloat(inputs, kLambda1Box);
    rectangle.lambda1To = BoxToFloat(lambda1To, kLambda1Box);
    return WithSweptCells(rectangle, BoxToDouble(inputs, kStepBox));
}

StartRectangle WithSweptCells(StartRectangle rectangle, double step) {
    RequirePositiveStep(step);
    const SweepCount columns =
        CountSweep(rectangle.lambda0From, NarrowToDouble(rectangle.lambda0To), step);
    const SweepCount rows =
        CountSweep(rectangle.lambda1From, NarrowToDouble(rectangle.lambda1To), step);
    // An empty side is refused as empty, however long the other.
    const bool empty = (columns.values.exact && columns.values.value == 0) ||
                       (rows.values.exact && rows.values.value == 0);
    if (!empty) RequireWithinCap(Times(rows.values, columns.values));
    rectangle.columns = empty ? 0 : static_cast<unsigned>(columns.values.value);
    rectangle.rows = empty ? 0 : static_cast<unsigned>(rows.values.value);
    return rectangle;
}

TColor BasinShade(TColor colour, int rank, int shades) {
    if (rank == 0) return colour;
    const auto channel = [&](int c) { return c + ((128 - c) * 6 * rank) / (10 * (shades - 1)); };
    return static_cast<TColor>(channel(RedOf(colour)) | (channel(GreenOf(colour)) << 8) |
                               (channel(BlueOf(colour)) << 16));
}

BasinMap ScanBasins(const FormInputs& inputs, Extended a1, Extended a2,
                    const StartRectangle& rectangle, const RunOptions& run,
                    const AttractorOptions& attractors) {
    BasinMap basins;
    ScanBasinsInto(basins, inputs, a1, a2, rectangle, run, attractors);
    return basins;
}

void ScanBasinsInto(BasinMap& basins, const FormInputs& inputs, Extended a1, Extended a2,
                    const StartRectangle& rectangle, const RunOptions& run,
                    const AttractorOptions& attractors) {
    Refuse(inputs, rectangle);
    EngineState start;
    start.A1 = a1;
    start.A2 = a2;
    start.Eps = StrToFloat(inputs.Text(kEpsBox));
    start.Zero = StrToFloat(inputs.Text(kZeroBox));
    OrbitInputs boxes(inputs);
    const MapParameters map = ParametersOf(boxes, a1, a2);

    basins = {};
    basins.lambda0 = MiddlesOf(rectangle.lambda0From, rectangle.lambda0To, rectangle.columns);
    basins.lambda1 = MiddlesOf(rectangle.lambda1From, rectangle.lambda1To, rectangle.rows);
    const std::size_t count = static_cast<std::size_t>(rectangle.columns) * rectangle.rows;
    basins.cells.assign(count, BasinCell{PlotPoint::kNoVerdict});
    std::vector<std::optional<Attractor>> reached(count);
    const auto classify = [&](std::uint64_t cell) {
        const Extended lambda0 = basins.lambda0[cell % rectangle.columns];
        const Extended lambda1 = basins.lambda1[cell / rectangle.columns];
        FormInputs typed = inputs;
        typed.Text(kLambda0Box) = FloatToStr(lambda0);
        typed.Text(kLambda1Box) = FloatToStr(lambda1);
        OrbitInputs orbit(typed);
        EngineState engine = start;
        LastVerdict verdict;
        ClassifyOrbit(engine, orbit, a2, a1, verdict, verdict);
        // A cell is done once both are known: a stop may come inside the attractor's orbit.
        reached[cell] = IdentifyAttractor(map, {lambda1, lambda0}, attractors);
        basins.cells[cell].verdict = verdict.verdict;
    };
    try {
        SpreadCells(count, run, classify);
    } catch (const RunStopped&) {
        LabelTheCellsDone(basins, reached);
        throw;
    }
    Label(basins, reached);
}

}  // namespace orbitscope
