// The scan spread over threads must be indistinguishable from the scan on one: the same
// points in the same order, the same results list and final state, the same error at the
// same place. A stopped scan leaves a prefix of the full one.
#include <gtest/gtest.h>

#include <atomic>

#include "Recorder.h"
#include "engine/Classifier.h"
#include "modes/GridCells.h"
#include "platform/Errors.h"

namespace orbitscope {
namespace {

using testing::Recorder;

struct Outcome {
    std::vector<PlotPoint> points;
    std::vector<RasterPiece> raster;
    ComputationState state;  // as the run left it
    std::vector<std::string> lines;
    Extended A1, A2;
    std::array<Extended, 10> history;
    std::string error;
};

struct GridCase {
    const char* name;
    int equation;
    std::vector<std::pair<Box, const char*>> texts;
    bool verbose;
};

void PrintTo(const GridCase& row, std::ostream* out) {
    *out << row.name;
}

Outcome Scan(const GridCase& c, int threads, const RunOptions& base = {}) {
    Recorder run;
    run.inputs.equation = c.equation;
    for (const auto& [box, text] : c.texts) run.inputs.Text(box) = text;
    run.state.engine.MemoSilent = c.verbose ? 0 : 1;
    // Left-over window values from an earlier run must not matter either.
    for (int k = 0; k < 10; ++k) run.state.engine.History[k] = 0.125L * k;
    RunOptions options = base;
    options.threads = threads;
    Outcome outcome;
    try {
        run.Start(options);
    } catch (const Exception& error) {
        outcome.error = error.what();
    }
    outcome.points = run.series.Points();
    outcome.raster = run.series.raster;
    outcome.state = run.state;
    outcome.lines = run.memo.lines;
    outcome.A1 = run.state.engine.A1;
    outcome.A2 = run.state.engine.A2;
    outcome.history = run.state.engine.History;
    return outcome;
}

// x(2) = 1000 a1; from a1 = -32 on, x(2) stays within the bound and a11 x(2)^2 overflows, in
// the 485th orbit, past the first block of orbits.
const GridCase kOverflowPartWay{"OverflowPartWay",
                                2,
                                {{Box::Edit4, "1e4930"},
                                 {Box::Edit1, "1000"},
                                 {Box::Edit2, "0"},
                                 {Box::Edit3, "-1000"},
                                 {Box::Edit10, "0"},
                                 {Box::Edit9, "2"}},
                                false};

class SpreadScan : public ::testing::TestWithParam<GridCase> {};

TEST_P(SpreadScan, MatchesOneThreadForEveryThreadCount) {
    const Outcome single = Scan(GetParam(), 1);
    ASSERT_GT(single.points.size(), 400u);  // enough orbits to be spread
    WorkerPool pool(8);
    RunOptions kept;
    kept.pool = &pool;
    const struct {
        const char* how;
        int threads;
        RunOptions options;
    } runs[] = {{"2 threads", 2, {}},
                {"8 threads", 8, {}},
                {"a pool of 8", 1, kept},
                {"the same pool again", 1, kept}};
    for (const auto& run : runs) {
        const Outcome spread = Scan(GetParam(), run.threads, run.options);
        EXPECT_TRUE(spread.points == single.points) << run.how;
        EXPECT_EQ(spread.lines, single.lines) << run.how;
        EXPECT_EQ(spread.A1, single.A1) << run.how;
        EXPECT_EQ(spread.A2, single.A2) << run.how;
        EXPECT_EQ(spread.history, single.history) << run.how;
        EXPECT_EQ(spread.error, single.error) << run.how;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Grids, SpreadScan,
    ::testing::Values(GridCase{"TestEquationFine", 0, {{Box::Edit9, "0,05"}}, false},
                      GridCase{"LogisticRegion",
                               1,
                               {{Box::Edit3, "-4"},
                                {Box::Edit10, "0"},
                                {Box::Edit5, "0"},
                                {Box::Edit11, "4"},
                                {Box::Edit9, "0,02"},
                                {Box::Edit1, "0,2"},
                                {Box::Edit2, "0,2"}},
                               false},
                      GridCase{
                          "SquaredOlderTerm", 3, {{Box::Edit6, "0,5"}, {Box::Edit9, "0,1"}}, false},
                      GridCase{"VerboseListing", 0, {{Box::Edit9, "0,4"}}, true}, kOverflowPartWay),
    [](const auto& row) { return std::string(row.param.name); });

// The obvious scan: each cell classified in turn straight into a series of points, up to the
// first error. Gives the points and the number of cells classified.
std::pair<std::vector<PlotPoint>, std::uint64_t> ClassifiedCellByCell(
    const GridCase& c, const ComputationState& state) {
    FormInputs inputs = DefaultFormInputs();
    inputs.equation = c.equation;
    for (const auto& [box, text] : c.texts) inputs.Text(box) = text;
    EngineState engine = state.engine;  // with the tolerances the run converted
    OrbitInputs orbit(inputs);
    CollectedList memo;
    CollectedSeries series;
    const ScanGrid grid = GridOf(state.sweep);
    std::uint64_t cell = 0;
    try {
        while (cell < grid.PointCount()) {
            engine.A2 = grid.A2Of(cell);
            engine.A1 = grid.A1Of(cell);
            ++cell;
            ClassifyOrbit(engine, orbit, engine.A2, engine.A1, memo, series);
        }
    } catch (const Exception&) {
    }
    return {series.Points(), cell};
}

// The raster's pieces follow one another from the first cell, over one set of axes, up to the
// cell that failed, and expand to the points the classifier plotted, extra ones included.
TEST_P(SpreadScan, RasterHoldsThePointsOfEveryCellClassified) {
    for (const int threads : {1, 8}) {
        const Outcome scan = Scan(GetParam(), threads);
        const auto [points, cells] = ClassifiedCellByCell(GetParam(), scan.state);
        EXPECT_TRUE(scan.points == points) << threads << " threads";
        ASSERT_FALSE(scan.raster.empty());
        std::uint64_t next = 0;
        for (const RasterPiece& piece : scan.raster) {
            EXPECT_EQ(piece.firstCell, next);
            EXPECT_EQ(piece.axes, scan.raster.front().axes);
            next = piece.EndCell();
        }
        EXPECT_EQ(next, cells) << threads << " threads";
    }
}

TEST(SpreadScan, AnErrorPartWayStopsWhereOneThreadStops) {
    const Outcome outcome = Scan(kOverflowPartWay, 8);
    EXPECT_EQ(outcome.points.size(), 484u);
    EXPECT_EQ(outcome.A1, -32);
    EXPECT_EQ(outcome.A2, -5);
    EXPECT_EQ(outcome.history[8], -32000);
    EXPECT_NE(outcome.error.find("Переполнение"), std::string::npos) << outcome.error;
}

TEST(SpreadScan, AStoppedScanLeavesAPrefixOfTheFullOne) {
    const GridCase grid{"", 0, {{Box::Edit9, "0,05"}}, false};
    const Outcome full = Scan(grid, 1);
    for (const int threads : {1, 2, 8}) {
        std::atomic<bool> stop{false};
        RunOptions options;
        options.stopRequested = &stop;
        options.onProgress = [&stop](std::uint64_t done, std::uint64_t) {
            if (done >= 5000) stop = true;
        };
        const Outcome stopped = Scan(grid, threads, options);
        EXPECT_EQ(stopped.error, RunStopped().what()) << threads;
        ASSERT_GE(stopped.points.size(), 5000u) << threads;
        ASSERT_LT(stopped.points.size(), full.points.size()) << threads;
        EXPECT_TRUE(std::equal(stopped.points.begin(), stopped.points.end(), full.points.begin()))
            << threads;
    }
}

}  // namespace
}  // namespace orbitscope
