// The attractor diagram against the logistic map's known branches, reached by control
// equation 1 along a1 = -a2, and its columns, density grid, refusals and stop.
#include <gtest/gtest.h>

#include <atomic>
#include <numeric>

#include "RunOn.h"
#include "ThrowsWith.h"
#include "engine/OrbitSample.h"
#include "modes/AttractorDiagram.h"

namespace orbitscope {
namespace {

using testing::OnPool;
using testing::OnThreads;
using testing::StoppedBy;

constexpr MapParameters kControl1{1, 0, 0, 0};
constexpr MapPoint kDefaultStart{0.6L, 0.5L};

// The logistic path r x (1 - x) from r = `from` to r = `to`.
ParameterSegment LogisticPath(Extended from, Extended to) {
    return {-from, from, -to, to};
}

// Runs of occupied cells in one column of the density grid, separated by empty cells.
int BranchesOf(const AttractorDiagram& diagram, unsigned column) {
    int branches = 0;
    bool inBranch = false;
    for (unsigned row = 0; row < diagram.densityRows; ++row) {
        const bool occupied = diagram.Density(column, row) > 0;
        if (occupied && !inBranch) ++branches;
        inBranch = occupied;
    }
    return branches;
}

struct BranchCase {
    double r;
    int branches;
};

TEST(AttractorDiagram, LogisticPathDoublesThenOpensThePeriodThreeWindow) {
    // r = 2,8 + 0,005 i, so that 3,835 is a column.
    const AttractorDiagramOptions options{241, 1000, 500, 1000};
    const AttractorDiagram diagram = ComputeAttractorDiagram(
        kControl1, kDefaultStart, LogisticPath(2.8L, 4), options, OnThreads(4));
    ASSERT_EQ(diagram.columns.size(), 241u);
    const BranchCase cases[] = {
        {2.8, 1},  {2.9, 1}, {2.98, 1}, {3.02, 2}, {3.2, 2},  {3.4, 2},   {3.44, 2},
        {3.46, 4}, {3.5, 4}, {3.54, 4}, {3.55, 8}, {3.56, 8}, {3.835, 3},
    };
    for (const BranchCase& c : cases) {
        const auto column = static_cast<unsigned>(std::lround((c.r - 2.8) / 0.005));
        EXPECT_NEAR(static_cast<double>(diagram.columns[column].a2), c.r, 1e-12);
        EXPECT_EQ(BranchesOf(diagram, column), c.branches) << "r = " << c.r;
    }
    // Past the accumulation point the branches merge into bands, then into chaos.
    EXPECT_GT(BranchesOf(diagram, 180), 8);  // r = 3,7
    EXPECT_GT(BranchesOf(diagram, 240), 8);  // r = 4
    // At r = 4 the orbit fills [0, 1], the range of the whole diagram.
    EXPECT_NEAR(static_cast<double>(diagram.minX), 0, 1e-3);
    EXPECT_NEAR(static_cast<double>(diagram.maxX), 1, 1e-3);
}

TEST(AttractorDiagram, ColumnsRunAlongTheSegmentWithTheirEndsExact) {
    const AttractorDiagramOptions options{5, 100, 20, 10};
    const AttractorDiagram diagram =
        ComputeAttractorDiagram(kControl1, kDefaultStart, LogisticPath(2.8L, 4), options, {});
    const Extended positions[] = {0, 0.25L, 0.5L, 0.75L, 1};
    for (unsigned c = 0; c < 5; ++c) {
        const AttractorColumn& column = diagram.columns[c];
        EXPECT_EQ(column.p, positions[c]);
        EXPECT_EQ(column.a1, -column.a2);
        EXPECT_NEAR(static_cast<double>(column.a2), 2.8 + 1.2 * static_cast<double>(positions[c]),
                    1e-15);
        EXPECT_EQ(column.x.size(), 20u);
    }
    EXPECT_EQ(diagram.columns.front().a2, 2.8L);
    EXPECT_EQ(diagram.columns.back().a1, -4);
    // Every recorded point is counted once.
    EXPECT_EQ(std::accumulate(diagram.density.begin(), diagram.density.end(), 0u), 5u * 20u);
    EXPECT_EQ(diagram.density.size(), 5u * 10u);
}

TEST(AttractorDiagram, APartOfTheSegmentEndsAtItsColumns) {
    const ParameterSegment path{-2.8L, 2.7L, -4.1L, 3.9L};
    const AttractorDiagram diagram =
        ComputeAttractorDiagram(kControl1, kDefaultStart, path, {5, 100, 20, 10}, {});
    const ParameterSegment part = SubSegment(path, 0.25L, 0.75L);
    EXPECT_EQ(part.a1From, diagram.columns[1].a1);
    EXPECT_EQ(part.a2From, diagram.columns[1].a2);
    EXPECT_EQ(part.a1To, diagram.columns[3].a1);
    EXPECT_EQ(part.a2To, diagram.columns[3].a2);
    // The whole segment is itself, to the bit.
    const ParameterSegment whole = SubSegment(path, 0, 1);
    EXPECT_EQ(whole.a1From, path.a1From);
    EXPECT_EQ(whole.a2From, path.a2From);
    EXPECT_EQ(whole.a1To, path.a1To);
    EXPECT_EQ(whole.a2To, path.a2To);
}

TEST(AttractorDiagram, TheBoxesGiveTheMapTheStartAndTheBifurcationAxis) {
    FormInputs inputs = DefaultFormInputs();
    inputs.equation = 1;
    inputs.Text(kA1FromBox) = "7";  // not read: the bifurcation diagram's a1 is the a2-from box
    inputs.Text(kA2FromBox) = "-1,5";
    inputs.Text(kLambda0Box) = "0,5";
    inputs.Text(kLambda1Box) = "0,6";
    const ParameterSegment axis = BifurcationSegment(inputs, 2.9L, 3.6L);
    EXPECT_EQ(axis.a1From, -1.5L);
    EXPECT_EQ(axis.a1To, -1.5L);
    EXPECT_EQ(axis.a2From, 2.9L);
    EXPECT_EQ(axis.a2To, 3.6L);
    const AttractorDiagramOptions options{30, 200, 50, 40};
    const AttractorDiagram fromBoxes = ComputeAttractorDiagram(inputs, axis, options, {});
    const AttractorDiagram direct =
        ComputeAttractorDiagram(kControl1, kDefaultStart, axis, options, {});
    EXPECT_EQ(fromBoxes.density, direct.density);
    EXPECT_EQ(fromBoxes.minX, direct.minX);
    EXPECT_EQ(fromBoxes.maxX, direct.maxX);
    // A bad text in a box the map reads stops it.
    inputs.Text(kLambda1Box) = "0,6x";
    EXPECT_THROW_FROM(ComputeAttractorDiagram(inputs, axis, options, {}), Exception, kLambda1Box);
}

TEST(AttractorDiagram, DivergingColumnsRecordNothingAndLeaveTheRange) {
    // Past r = 4 the logistic map throws 0,6 off [0, 1] at once, and it escapes.
    const AttractorDiagramOptions options{3, 100, 50, 20};
    const AttractorDiagram diagram =
        ComputeAttractorDiagram(kControl1, kDefaultStart, LogisticPath(3.2L, 5.2L), options, {});
    EXPECT_FALSE(diagram.columns[0].diverges);
    EXPECT_TRUE(diagram.columns[1].diverges);  // r = 4,2
    EXPECT_TRUE(diagram.columns[2].diverges);
    EXPECT_TRUE(diagram.columns[2].x.empty());
    // The range is that of the 2-cycle at r = 3,2, its two points in the end rows.
    EXPECT_NEAR(static_cast<double>(diagram.minX), 0.513045, 1e-6);
    EXPECT_NEAR(static_cast<double>(diagram.maxX), 0.799455, 1e-6);
    EXPECT_EQ(diagram.Density(0, 0), 25u);
    EXPECT_EQ(diagram.Density(0, 19), 25u);
    EXPECT_EQ(BranchesOf(diagram, 1), 0);
}

TEST(AttractorDiagram, WhenEveryColumnDivergesTheGridIsEmpty) {
    const AttractorDiagram diagram = ComputeAttractorDiagram(
        kControl1, kDefaultStart, LogisticPath(4.5L, 5), {4, 10, 10, 8}, {});
    EXPECT_EQ(diagram.minX, 0);
    EXPECT_EQ(diagram.maxX, 0);
    EXPECT_EQ(diagram.density, std::vector<std::uint32_t>(4 * 8, 0));
}

// The fixed point 1 - 1/r repeats only to a rounding; the range is widened about it, so that
// the rounding does not split it over the grid's two ends.
TEST(AttractorDiagram, AFixedPointFillsTheMiddleRow) {
    const AttractorDiagramOptions options{1, 1000, 10, 5};
    const AttractorDiagram diagram =
        ComputeAttractorDiagram(kControl1, kDefaultStart, LogisticPath(2.5L, 2.5L), options, {});
    EXPECT_NEAR(static_cast<double>(diagram.maxX - diagram.minX), 1e-9, 1e-18);
    EXPECT_NEAR(static_cast<double>(diagram.minX + diagram.maxX) / 2, 0.6, 1e-15);
    EXPECT_EQ(diagram.Density(0, 2), 10u);
}

TEST(AttractorDiagram, IsTheSameOnOneThreadAndOnMany) {
    const AttractorDiagramOptions options{300, 500, 200, 300};
    const ParameterSegment segment = LogisticPath(3.4L, 4);
    const AttractorDiagram one =
        ComputeAttractorDiagram(kControl1, kDefaultStart, segment, options, OnThreads(1));
    const AttractorDiagram many =
        ComputeAttractorDiagram(kControl1, kDefaultStart, segment, options, OnThreads(8));
    EXPECT_EQ(one.density, many.density);
    for (unsigned c = 0; c < options.columns; ++c) EXPECT_EQ(one.columns[c].x, many.columns[c].x);
}

TEST(AttractorDiagram, RefusesAnEmptyDiagramAndOneBeyondThePointCap) {
    const ParameterSegment segment = LogisticPath(3, 4);
    for (const AttractorDiagramOptions& options :
         {AttractorDiagramOptions{0, 10, 10, 10}, AttractorDiagramOptions{10, 10, 0, 10},
          AttractorDiagramOptions{10, 10, 10, 0}}) {
        EXPECT_THROW_MSG(ComputeAttractorDiagram(kControl1, kDefaultStart, segment, options, {}),
                         RunRefusedError, "больше нуля");
    }
    EXPECT_THROW_MSG(
        ComputeAttractorDiagram(kControl1, kDefaultStart, segment, {5000, 10, 1000, 10}, {}),
        RunRefusedError, "Слишком много точек");
    // The density grid is refused before its counts take 480 MB.
    EXPECT_THROW_MSG(
        ComputeAttractorDiagram(kControl1, kDefaultStart, segment, {2, 10, 1, 60'000'000}, {}),
        RunRefusedError,
        "в сетке плотности было бы 120 000 000 клеток, а можно не больше 100 000 000");
}

// A stop keeps the columns done, each as the orbit alone gives it, the others empty, and the
// density of those alone; no column of this path diverges.
TEST(AttractorDiagram, AStopKeepsTheColumnsDone) {
    std::atomic<bool> stop{false};
    RunOptions run = StoppedBy(stop, 2);
    run.onProgress = [&stop](std::uint64_t, std::uint64_t) { stop = true; };
    const AttractorDiagramOptions options{2000, 20000, 50, 100};
    AttractorDiagram diagram;
    EXPECT_THROW(ComputeAttractorDiagramInto(diagram, kControl1, kDefaultStart,
                                             LogisticPath(3.4L, 4), options, run),
                 RunStopped);
    ASSERT_EQ(diagram.columns.size(), options.columns);
    ASSERT_EQ(diagram.density.size(), std::size_t{options.columns} * options.densityRows);
    unsigned done = 0;
    for (unsigned c = 0; c < options.columns; ++c) {
        const AttractorColumn& column = diagram.columns[c];
        EXPECT_FALSE(column.diverges);
        std::uint32_t counted = 0;
        for (unsigned row = 0; row < options.densityRows; ++row) counted += diagram.Density(c, row);
        EXPECT_EQ(counted, column.x.size()) << c;
        if (column.x.empty()) {
            EXPECT_EQ(column.p, 0) << c;
            continue;
        }
        ++done;
        EXPECT_EQ(column.p, Extended(c) / (options.columns - 1));
        std::vector<Extended> alone;
        ASSERT_TRUE(SampleOrbit({1, column.a1, column.a2, 0}, kDefaultStart, options.transient,
                                options.recorded, alone));
        EXPECT_EQ(column.x, alone) << c;
        for (const Extended x : column.x) {
            EXPECT_GE(x, diagram.minX);
            EXPECT_LE(x, diagram.maxX);
        }
    }
    EXPECT_GT(done, 0u);
    EXPECT_LT(done, options.columns);
}

TEST(AttractorDiagram, StopsWhenAsked) {
    const std::atomic<bool> stop{true};
    const RunOptions run = StoppedBy(stop, 2);
    EXPECT_THROW(ComputeAttractorDiagram(kControl1, kDefaultStart, LogisticPath(3, 4), {}, run),
                 RunStopped);
}

}  // namespace
}  // namespace orbitscope
