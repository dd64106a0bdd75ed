// Both classifiers on the same cells; the outputs are compared as bytes where they are
// numbers, so that a change in the last bit counts.
#include "reference/KernelDifference.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <exception>
#include <vector>

#include "engine/Classifier.h"
#include "modes/RunningSum.h"
#include "platform/BoxText.h"
#include "platform/NumberText.h"
#include "reference/ReferenceClassifier.h"

namespace orbitscope::reference {

namespace {

// A clearing of the list, in the order of the lines around it.
constexpr std::string_view kCleared = "\x01(cleared)";

class RecordedList final : public ResultsList {
  public:
    void Clear() override { lines.emplace_back(kCleared); }
    void Append(std::string line) override { lines.push_back(std::move(line)); }
    std::vector<std::string> lines;
};

class RecordedSeries final : public PointSeries {
  public:
    void Clear() override { cleared = true; }
    void AddXY(const PlotPoint& point) override { points.push_back(point); }
    std::vector<PlotPoint> points;
    bool cleared = false;
};

// Everything one classification shows a caller.
struct Outcome {
    RecordedList memo;
    RecordedSeries series;
    std::string error;
    std::array<Extended, 10> history{};  // the window left behind
    bool windowSeen = true;              // whether `history` was seen
};

std::string TextOf(const std::exception& error) {
    const std::string text = error.what();
    return text.empty() ? "(an error without text)" : text;
}

template <class Classify>
Outcome Run(Classify classify, EngineState& engine, const FormInputs& inputs,
            const OrbitCell& cell) {
    Outcome outcome;
    OrbitInputs orbit(inputs);
    engine.A1 = cell.a1;
    engine.A2 = cell.a2;
    try {
        classify(engine, orbit, engine.A2, engine.A1, outcome.memo, outcome.series);
    } catch (const std::exception& error) {
        outcome.error = TextOf(error);
    }
    outcome.history = engine.History;
    return outcome;
}

// The lines and points of ClassifyOrbits, each to the outcome of the cell begun last.
class ForwardedList final : public ResultsList {
  public:
    explicit ForwardedList(Outcome*& to) : to_(to) {}
    void Append(std::string line) override { to_->memo.Append(std::move(line)); }
    void Clear() override { to_->memo.Clear(); }

  private:
    Outcome*& to_;
};

class ForwardedSeries final : public PointSeries {
  public:
    explicit ForwardedSeries(Outcome*& to) : to_(to) {}
    void AddXY(const PlotPoint& point) override { to_->series.AddXY(point); }
    void Clear() override { to_->series.Clear(); }

  private:
    Outcome*& to_;
};

// Runs ClassifyOrbits over the cells, `length(n)` of them in its n-th call, and again from the
// cell after each error. The window it leaves is seen where a call ends: after the call's last
// cell or its error; before, it is brought up to date only where something reads it.
template <class Length>
std::vector<Outcome> RunInFlight(EngineState& engine, const FormInputs& inputs,
                                 std::span<const OrbitCell> cells, Length length) {
    std::vector<Outcome> outcomes(cells.size());
    for (Outcome& outcome : outcomes) outcome.windowSeen = false;
    OrbitInputs orbit(inputs);
    Outcome* current = nullptr;
    ForwardedList list(current);
    ForwardedSeries series(current);
    std::size_t first = 0;
    for (std::size_t call = 0; first < cells.size(); ++call) {
        const auto part = cells.subspan(first, std::min(length(call), cells.size() - first));
        const auto begin = [&](std::size_t i) { current = &outcomes[first + i]; };
        try {
            ClassifyOrbits(engine, orbit, part, list, series, begin);
            first += part.size();
        } catch (const std::exception& error) {
            current->error = TextOf(error);
            first = static_cast<std::size_t>(current - outcomes.data()) + 1;
        }
        current->history = engine.History;
        current->windowSeen = true;
        current = nullptr;
    }
    return outcomes;
}

bool SamePoint(const PlotPoint& a, const PlotPoint& b) {
    return std::memcmp(&a.x, &b.x, sizeof a.x) == 0 && std::memcmp(&a.y, &b.y, sizeof a.y) == 0 &&
           a.colour == b.colour && a.verdict == b.verdict;
}

// The first difference between the two outcomes, or empty.
std::string DifferenceOf(const Outcome& want, const Outcome& got) {
    if (want.error != got.error) return "error '" + got.error + "', wanted '" + want.error + "'";
    if (want.memo.lines != got.memo.lines) return "the listed lines";
    if (want.series.cleared != got.series.cleared) return "the clearing of the series";
    if (want.series.points.size() != got.series.points.size()) return "the number of points";
    for (std::size_t i = 0; i < want.series.points.size(); ++i) {
        if (!SamePoint(want.series.points[i], got.series.points[i])) return "a point";
    }
    for (std::size_t i = 0; got.windowSeen && i < want.history.size(); ++i) {
        if (!SameBits(want.history[i], got.history[i])) {
            return "History[" + std::to_string(i) + "] " + FloatToStr(got.history[i]) +
                   ", wanted " + FloatToStr(want.history[i]);
        }
    }
    return {};
}

void Count(Tally& tally, const Outcome& outcome) {
    const auto& points = outcome.series.points;
    if (!points.empty()) ++tally.verdicts[static_cast<std::size_t>(points.front().verdict)];
    if (points.size() == 2) ++tally.plottedTwice;
    if (!outcome.error.empty()) ++tally.errors;
}

// Deterministic draws, the same on every platform.
class Draws {
  public:
    explicit Draws(std::uint64_t seed) : state_(seed) {}
    std::uint64_t Next() {
        std::uint64_t z = (state_ += 0x9e3779b97f4a7c15);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9;
        z = (z ^ (z >> 27)) * 0x94d049bb133111eb;
        return z ^ (z >> 31);
    }
    unsigned Below(unsigned n) { return static_cast<unsigned>(Next() % n); }
    Extended Uniform(Extended from, Extended to) {
        return from + (to - from) * (static_cast<Extended>(Next() >> 11) * 0x1p-53L);
    }
    Extended Signed(Extended value) { return Below(2) == 0 ? value : -value; }
    // A magnitude 10^u with u uniform in [low, high), either sign.
    Extended Spread(Extended low, Extended high) {
        return Signed(std::pow(Extended{10}, Uniform(low, high)));
    }

  private:
    std::uint64_t state_;
};

EngineState StartingEngine() {
    EngineState engine;
    const FormInputs defaults = DefaultFormInputs();
    engine.Eps = BoxToFloat(defaults, kEpsBox);
    engine.Zero = BoxToFloat(defaults, kZeroBox);
    return engine;
}

// Tolerances of every kind: off, tiny, wide, beyond the double range.
Extended ToleranceOf(Draws& draw, Extended usual) {
    static constexpr Extended kKinds[] = {0,     -1,   1e-4000L, 1e-300L, 1e-20L,
                                          1e-5L, 0.5L, 1e300L,   1e4000L};
    if (draw.Below(4) != 0) return usual;
    return kKinds[draw.Below(std::size(kKinds))];
}

// One edge cell's parameters and boxes.
struct EdgeCell {
    Extended a1 = 0, a2 = 0, lambda0 = 0, lambda1 = 0, coefficient = 1;
};

EdgeCell DrawEdgeCell(Draws& draw, int equation, unsigned kind) {
    EdgeCell c;
    c.lambda0 = draw.Spread(-8, 4);
    c.lambda1 = draw.Spread(-8, 4);
    c.coefficient = draw.Spread(-8, 2);
    switch (kind) {
        case 0:  // anywhere
            c.a1 = draw.Spread(-12, 3);
            c.a2 = draw.Spread(-12, 3);
            break;
        case 1: {  // one parameter near the top of the range: overflow, often after a few steps
            const Extended huge = draw.Spread(4900, 4932);
            const unsigned which = draw.Below(3);
            c.a1 = which == 0 ? huge : draw.Spread(-4, 4);
            c.a2 = which == 1 ? huge : draw.Spread(-4, 300);
            if (which == 2) c.coefficient = huge;
            c.lambda0 = draw.Below(3) == 0 ? 0 : draw.Spread(-4900, 1);
            c.lambda1 = draw.Spread(-4940, 1);
            break;
        }
        case 2:  // near the edges of the stability triangle of the linear part
            c.a1 = -1 + draw.Spread(-7, -1);
            c.a2 = draw.Below(2) == 0 ? draw.Uniform(-2.1L, 2.1L)
                                      : draw.Signed(1 - c.a1 + draw.Spread(-7, -1));
            c.coefficient = draw.Spread(-9, -1);
            c.lambda0 = draw.Uniform(-1, 1);
            c.lambda1 = draw.Uniform(-1, 1);
            break;
        case 3:  // control equation 1 near its first two bifurcations, others near a1 = 1
            c.a1 = equation == 1 ? draw.Spread(-1, 1) : 1 + draw.Spread(-7, -1);
            c.a2 = (draw.Below(2) == 0 ? 1 : 3) + draw.Spread(-7, -1);
            c.lambda1 =
                equation == 1 ? (1 - c.a2) / c.a1 * draw.Uniform(0.5L, 1.5L) : draw.Uniform(-1, 1);
            break;
        case 4:  // convergence to 0 at a rate that takes the verdict near the 1000th iteration
            c.a1 = equation == 0 ? 0 : draw.Spread(-9, -3);
            // Steps start near 0,55 (1 - a2) for a2 > 0, near 1,1 for a2 < 0.
            c.a2 = draw.Below(2) == 0 ? 0.9841L + draw.Uniform(-0.001L, 0.001L)
                                      : -0.9794L + draw.Uniform(-0.001L, 0.001L);
            c.coefficient = draw.Spread(-9, -3);
            c.lambda0 = 0;
            c.lambda1 = draw.Uniform(0.1L, 1);
            break;
        default: {  // exact cycles of the linear part, some slightly off
            static constexpr Extended kCycles[][2] = {
                {1, 0}, {-1, 0}, {-1, -1}, {-1, 1}, {-1, 1.4142135623730950488L}, {0, -1}};
            const auto& cycle = kCycles[draw.Below(std::size(kCycles))];
            const bool off = draw.Below(2) == 0;
            c.a1 = cycle[0] + (off ? draw.Spread(-18, -10) : 0);
            c.a2 = cycle[1] + (off ? draw.Spread(-18, -10) : 0);
            c.coefficient = draw.Spread(-20, -12);
            break;
        }
    }
    return c;
}

}  // namespace

void Tally::Add(const Tally& other) {
    cells += other.cells;
    differences += other.differences;
    if (firstDifference.empty()) firstDifference = other.firstDifference;
    for (std::size_t i = 0; i < verdicts.size(); ++i) verdicts[i] += other.verdicts[i];
    plottedTwice += other.plottedTwice;
    errors += other.errors;
    listedIterates += other.listedIterates;
}

void KernelComparison::Compare(const FormInputs& inputs, Extended eps, Extended zero,
                               std::uint8_t memoSilent, std::span<const OrbitCell> cells) {
    for (EngineState* engine : {&reference_, &single_, &lanes_, &parts_}) {
        engine->Eps = eps;
        engine->Zero = zero;
        engine->MemoSilent = memoSilent;
    }
    std::vector<Outcome> want, single;
    for (const OrbitCell& cell : cells) {
        want.push_back(Run(reference::ClassifyOrbit, reference_, inputs, cell));
        single.push_back(Run(orbitscope::ClassifyOrbit, single_, inputs, cell));
    }
    // All cells in one call, as a scan's piece; and in calls of 1 to 16 cells, so that many
    // windows are seen.
    const std::vector<Outcome> whole =
        RunInFlight(lanes_, inputs, cells, [](std::size_t) { return SIZE_MAX; });
    const std::vector<Outcome> parts =
        RunInFlight(parts_, inputs, cells, [](std::size_t call) { return call % 16 + 1; });
    bool differs = false;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        ++tally_.cells;
        if (memoSilent == 0) ++tally_.listedIterates;
        Count(tally_, want[i]);
        std::string difference = DifferenceOf(want[i], single[i]);
        if (difference.empty()) {
            difference = DifferenceOf(want[i], whole[i]);
            if (difference.empty()) difference = DifferenceOf(want[i], parts[i]);
            if (!difference.empty()) difference = "in flight: " + difference;
        }
        if (difference.empty()) continue;
        differs = true;
        if (tally_.differences++ == 0) {
            tally_.firstDifference = "equation " + std::to_string(inputs.equation) + ", a1 " +
                                     FloatToStr(cells[i].a1) + ", a2 " + FloatToStr(cells[i].a2) +
                                     ": " + difference;
        }
    }
    // The next cells start from the reference's window again, so that one difference is
    // counted once.
    if (differs) single_ = lanes_ = parts_ = reference_;
}

// Cells classified together, as a scan hands them over.
constexpr std::size_t kChunk = 256;

Tally CompareScanGrid(int equation, std::uint64_t stride) {
    FormInputs inputs = DefaultFormInputs();
    inputs.equation = equation;
    const EngineState start = StartingEngine();
    const SweepAxis axis = WalkAxis(-5, 5, 0.01);
    const std::uint64_t side = axis.values.size();
    KernelComparison comparison(start);
    std::vector<OrbitCell> cells;
    for (std::uint64_t cell = 0; cell < side * side; cell += stride) {
        cells.push_back({axis.values[cell % side], axis.values[cell / side]});
        if (cells.size() == kChunk || cell + stride >= side * side) {
            comparison.Compare(inputs, start.Eps, start.Zero, 1, cells);
            cells.clear();
        }
    }
    return comparison.Result();
}

Tally CompareEdgeCells(std::uint64_t seed, std::uint64_t count) {
    Draws draw(seed);
    const EngineState start = StartingEngine();
    KernelComparison comparison(start);
    FormInputs inputs = DefaultFormInputs();
    // Few cells share their boxes and kind, so that many kinds are drawn.
    constexpr std::uint64_t kShared = 16;
    std::vector<OrbitCell> cells;
    for (std::uint64_t first = 0; first < count; first += kShared) {
        inputs.equation = static_cast<int>(draw.Below(4));
        const unsigned kind = draw.Below(6);
        cells.clear();
        EdgeCell c;
        for (std::uint64_t cell = first; cell < std::min(count, first + kShared); ++cell) {
            c = DrawEdgeCell(draw, inputs.equation, kind);
            cells.push_back({c.a1, c.a2});
        }
        inputs.Text(kLambda0Box) = FloatToStr(c.lambda0);
        inputs.Text(kLambda1Box) = FloatToStr(c.lambda1);
        inputs.Text(kA11Box) = FloatToStr(c.coefficient);
        inputs.Text(kA22Box) = FloatToStr(c.coefficient);
        // Now and then an unreadable box: the error comes where the classifier reads it.
        if (draw.Below(200) == 0) inputs.Text(draw.Below(2) == 0 ? kLambda0Box : kA11Box) = "1,2,";
        const Extended eps = ToleranceOf(draw, start.Eps);
        const Extended zero = ToleranceOf(draw, start.Zero);
        const std::uint8_t silent = draw.Below(8) == 0 ? 0 : 1;
        comparison.Compare(inputs, eps, zero, silent, cells);
    }
    return comparison.Result();
}

}  // namespace orbitscope::reference
