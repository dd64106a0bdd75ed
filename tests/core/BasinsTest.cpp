// The basins of the start values: each cell's verdict is that of the Start with its values
// typed into the λ boxes, its attractor is labelled in the label order and shaded within its
// verdict, and the map is the same on one thread and on many.
#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>

#include "Recorder.h"
#include "RunOn.h"
#include "ThrowsWith.h"
#include "engine/Verdict.h"
#include "modes/Basins.h"
#include "platform/NumberText.h"

namespace orbitscope {
namespace {

using testing::OnThreads;
using testing::Recorder;
using testing::StoppedBy;

constexpr int kTest = 0, kControl1 = 1, kControl2 = 2;

// Control equation 2 at its bistable parameters, as the window's boxes give them.
FormInputs Bistable() {
    FormInputs inputs = DefaultFormInputs();
    inputs.equation = kControl2;
    inputs.Text(kA11Box) = "1";
    return inputs;
}
const Extended kA1 = -0.9, kA2 = 4.694638;  // rounded to double, as the boxes store them
constexpr StartRectangle kAroundMinusThree{-6, 0, -6, 0, 24, 24};

int AllThreads() {
    return static_cast<int>(std::max(2u, std::thread::hardware_concurrency()));
}

TEST(Basins, Control2SplitsIntoTheFixedPointsAndTheThreeCyclesBasins) {
    const BasinMap basins = ScanBasins(Bistable(), kA1, kA2, kAroundMinusThree, OnThreads(4));
    std::set<unsigned> periods;
    for (const Attractor& attractor : basins.attractors) {
        if (attractor.stable) periods.insert(attractor.period);
    }
    EXPECT_EQ(periods, (std::set<unsigned>{1, 3}));
    ASSERT_EQ(basins.attractors.front().period, 1u);
    EXPECT_NEAR(static_cast<double>(basins.attractors.front().smallest), -2.794638, 1e-9);
    std::set<int> reached;
    for (const BasinCell& cell : basins.cells) reached.insert(cell.attractor);
    EXPECT_TRUE(reached.count(-1));  // some orbits diverge
    EXPECT_TRUE(reached.count(0));
    // The cells' start values are the middles of 24 parts of [-6, 0].
    EXPECT_EQ(basins.lambda0.size(), 24u);
    EXPECT_EQ(basins.lambda0.front(), -5.875L);
    EXPECT_EQ(basins.lambda1.back(), -0.125L);
}

// The logistic map has one attractor at r = 3,647346666666667, a stable 60-cycle that some
// starts still approach after the transient: their orbits have no period yet, span the cycle,
// and are in its basin.
TEST(Basins, OrbitsStillApproachingACycleAreInItsBasin) {
    FormInputs inputs = DefaultFormInputs();
    inputs.equation = kControl1;
    const Extended r = 3.647346666666667;
    const BasinMap basins = ScanBasins(inputs, -r, r, {0, 1, 0, 1, 10, 10}, OnThreads(4));
    ASSERT_EQ(basins.attractors.size(), 1u);
    EXPECT_EQ(basins.attractors[0].period, 60u);
    EXPECT_TRUE(basins.attractors[0].stable);
    for (const BasinCell& cell : basins.cells) EXPECT_EQ(cell.attractor, 0);
}

TEST(Basins, EachVerdictIsTheStartsWithTheCellsValuesTyped) {
    const BasinMap basins = ScanBasins(Bistable(), kA1, kA2, kAroundMinusThree, OnThreads(4));
    std::set<int> verdicts;
    for (unsigned row = 0; row < 24; row += 5) {
        for (unsigned column = 0; column < 24; column += 3) {
            Recorder start;
            start.inputs = Bistable();
            start.inputs.Text(kLambda0Box) = FloatToStr(basins.lambda0[column]);
            start.inputs.Text(kLambda1Box) = FloatToStr(basins.lambda1[row]);
            start.StartOrbit("-0,9", "4,694638");
            const std::vector<PlotPoint> points = start.series.Points();
            ASSERT_FALSE(points.empty());
            EXPECT_EQ(basins.At(column, row).verdict, points.back().verdict)
                << "column " << column << ", row " << row;
            verdicts.insert(points.back().verdict);
        }
    }
    EXPECT_GT(verdicts.size(), 1u);  // the rows compared cross a basin boundary
}

TEST(Basins, CellsOfOneVerdictAreShadedByAttractor) {
    // x(n+1) = -x(n): each x(1) gives a 2-cycle of its own, all of verdict Cycle2.
    FormInputs inputs = DefaultFormInputs();
    inputs.equation = kTest;
    const BasinMap basins = ScanBasins(inputs, 0, -1, {0, 1, 1, 2, 3, 4}, OnThreads(2));
    ASSERT_EQ(basins.attractors.size(), 4u);
    std::set<TColor> shades;
    for (unsigned row = 0; row < 4; ++row) {
        for (unsigned column = 0; column < 3; ++column) {
            const BasinCell& cell = basins.At(column, row);
            EXPECT_EQ(cell.verdict, static_cast<std::int8_t>(Verdict::Cycle2));
            // The cycle of x(1) is {-x(1), x(1)}: the largest x(1) has the smallest x.
            EXPECT_EQ(cell.attractor, 3 - static_cast<int>(row));
            EXPECT_EQ(cell.colour, basins.At(0, row).colour);
        }
        shades.insert(basins.At(0, row).colour);
    }
    EXPECT_EQ(shades.size(), 4u);
    EXPECT_EQ(basins.At(0, 3).colour, clRed);  // the first attractor keeps the verdict's colour
}

TEST(Basins, AreTheSameOnOneThreadAndOnAll) {
    const StartRectangle rectangle{-7, 1, -7, 1, 40, 40};
    const BasinMap one = ScanBasins(Bistable(), kA1, kA2, rectangle, OnThreads(1));
    const BasinMap all = ScanBasins(Bistable(), kA1, kA2, rectangle, OnThreads(AllThreads()));
    EXPECT_EQ(one.cells, all.cells);
    EXPECT_EQ(one.attractors, all.attractors);
}

TEST(Basins, RefusesAnEmptyRectangleABadEquationAndTooManyCells) {
    EXPECT_THROW_MSG(ScanBasins(Bistable(), kA1, kA2, {-1, 1, -1, 1, 0, 5}, {}), RunRefusedError,
                     "больше нуля");
    EXPECT_THROW_MSG(ScanBasins(Bistable(), kA1, kA2, {-1, 1, -1, 1, 3000, 3000}, {}),
                     RunRefusedError, "Слишком много точек");
    FormInputs none = Bistable();
    none.equation = -1;
    EXPECT_THROW_MSG(ScanBasins(none, kA1, kA2, {-1, 1, -1, 1, 2, 2}, {}), RunRefusedError,
                     "уравнение");
    FormInputs badCoefficient = Bistable();
    badCoefficient.Text(kA11Box) = "один";
    EXPECT_THROW(ScanBasins(badCoefficient, kA1, kA2, {-1, 1, -1, 1, 2, 2}, {}), ConvertError);
}

// A stop keeps the cells done, each with the verdict and the attractor of a whole scan, the
// attractors labelled among those cells alone; the others have no verdict.
TEST(Basins, AStopKeepsTheCellsDone) {
    const StartRectangle rectangle{-6, 0, -6, 0, 100, 100};
    const BasinMap whole = ScanBasins(Bistable(), kA1, kA2, rectangle, OnThreads(AllThreads()));
    std::atomic<bool> stop{false};
    RunOptions run = StoppedBy(stop, 2);
    run.onProgress = [&stop](std::uint64_t, std::uint64_t) { stop = true; };
    BasinMap stopped;
    EXPECT_THROW(ScanBasinsInto(stopped, Bistable(), kA1, kA2, rectangle, run), RunStopped);
    ASSERT_EQ(stopped.cells.size(), whole.cells.size());
    EXPECT_EQ(stopped.lambda0, whole.lambda0);
    std::size_t done = 0;
    for (std::size_t k = 0; k < whole.cells.size(); ++k) {
        const BasinCell& cell = stopped.cells[k];
        if (cell.verdict == PlotPoint::kNoVerdict) {
            EXPECT_EQ(cell.attractor, -1) << k;
            continue;
        }
        ++done;
        EXPECT_EQ(cell.verdict, whole.cells[k].verdict) << k;
        ASSERT_EQ(cell.attractor < 0, whole.cells[k].attractor < 0) << k;
        if (cell.attractor < 0) continue;
        EXPECT_TRUE(SameAttractor(stopped.attractors.at(cell.attractor),
                                  whole.attractors.at(whole.cells[k].attractor)))
            << k;
    }
    EXPECT_GT(done, 0u);
    EXPECT_LT(done, whole.cells.size());
}

// The batch tool's cells: as many as the running sums stay below each upper limit, counted
// without a value kept, so a rectangle of 10^12 cells is refused at once.
TEST(Basins, SweptCellsAreCountedAndCappedBeforeAnyIsWalked) {
    const StartRectangle counted = WithSweptCells({-6, 0, -6, -5, 0, 0}, 0.25);
    EXPECT_EQ(counted.columns, 24u);
    EXPECT_EQ(counted.rows, 4u);
    EXPECT_EQ(WithSweptCells({0, 0, 0, 1, 7, 7}, 0.25).columns, 0u);
    EXPECT_THROW_MSG(WithSweptCells({0, 1'000'000, 0, 1, 0, 0}, 1e-6), RunRefusedError,
                     "Слишком много точек");
    EXPECT_THROW_MSG(WithSweptCells({0, 1, 0, 1, 0, 0}, 0), RunRefusedError,
                     "Шаг должен быть больше нуля");
}

TEST(Basins, StopWhenAsked) {
    const std::atomic<bool> stop{true};
    EXPECT_THROW(ScanBasins(Bistable(), kA1, kA2, kAroundMinusThree, StoppedBy(stop, 2)),
                 RunStopped);
}

}  // namespace
}  // namespace orbitscope
