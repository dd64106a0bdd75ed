// The bifurcation and Poincaré diagrams: where their points lie, what they leave alone, and
// how an unbounded orbit ends them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <utility>

#include "Recorder.h"
#include "platform/BoxText.h"
#include "platform/Errors.h"

namespace orbitscope {
namespace {

using testing::Recorder;

constexpr TColor kRed = 0x0000FF;
constexpr TColor kBlue = 0xFF0000;

TEST(PlotBifurcation, DefaultTextsDrawTwoPassesOfTwentyPoints) {
    Recorder run;
    run.inputs.workMode = kBifurcation;
    run.memo.lines = {"kept"};
    run.Start();
    const std::vector<PlotPoint> points = run.series.Points();
    ASSERT_EQ(points.size(), 40u);
    EXPECT_EQ(run.state.engine.A1, -5);
    EXPECT_EQ(points[0].x, -5);
    EXPECT_EQ(points[0].y, -5.5);
    EXPECT_EQ(points[1].x, -4.75);
    EXPECT_EQ(points[1].y, 23.125);
    EXPECT_EQ(points[19].x, -0.25);
    EXPECT_EQ(points[20].x, 0.25);  // a2 = 0 is the pass's 21st step and gets no point
    EXPECT_EQ(points[39].x, 5);     // the last point lies on the upper limit
    for (const PlotPoint& p : points) {
        EXPECT_EQ(p.colour, kRed);
        EXPECT_EQ(p.verdict, PlotPoint::kNoVerdict);
        EXPECT_NE(p.x, 0);
    }
    // Each pass restarts from the start values: the first iterate of pass 2 is at a2 = 0.25.
    EXPECT_EQ(points[20].y, 0.25 * 0.6 + -5 * 0.5);
    EXPECT_EQ(run.memo.lines, std::vector<std::string>{"kept"});
    EXPECT_EQ(run.memo.clears, 0);
}

TEST(PlotBifurcation, EmptySweepDrawsNothingButSetsA1) {
    Recorder run;
    run.inputs.workMode = kBifurcation;
    run.inputs.Text(Box::Edit5) = "3";
    run.inputs.Text(Box::Edit11) = "3";
    run.Start();
    EXPECT_TRUE(run.series.Points().empty());
    EXPECT_EQ(run.state.engine.A1, 3);
    EXPECT_EQ(run.state.engine.A2, 3);
}

TEST(PlotBifurcation, APassDrawsAllItsPointsPastTheUpperLimit) {
    Recorder run;
    run.inputs.workMode = kBifurcation;
    run.inputs.Text(Box::Edit5) = "0";
    run.inputs.Text(Box::Edit11) = "1";
    run.inputs.Text(Box::Edit9) = "1";
    run.Start();
    ASSERT_EQ(run.series.Points().size(), 20u);
    for (int k = 0; k < 20; ++k) EXPECT_EQ(run.series.Points()[k].x, k);
    EXPECT_EQ(run.state.engine.A2, 21);
}

struct SweepTexts {
    const char* name;
    int equation;
    const char* from;  // also the Start's a1
    const char* to;
    const char* step;
};

void PrintTo(const SweepTexts& row, std::ostream* out) {
    *out << row.name;
}

class BifurcationAtTheBoxesA1 : public ::testing::TestWithParam<SweepTexts> {};

// At the a1 the Start reads, the run with a1 apart is the Start: same conversions, points and
// state. "0,1" is not a double: a1 keeps its extended value while the sweep starts rounded.
TEST_P(BifurcationAtTheBoxesA1, DrawsTheStartsPoints) {
    const SweepTexts& row = GetParam();
    Recorder start, at;
    for (Recorder* run : {&start, &at}) {
        run->inputs.workMode = kBifurcation;
        run->inputs.equation = row.equation;
        run->inputs.Text(kA2FromBox) = row.from;
        run->inputs.Text(kA2ToBox) = row.to;
        run->inputs.Text(kStepBox) = row.step;
    }
    start.Start();
    RunBifurcationAt(BoxToFloat(at.inputs, kA2FromBox), at.state,
                     Form{at.inputs, at.memo, at.series});
    ASSERT_FALSE(start.series.Points().empty());
    EXPECT_EQ(at.series.Points(), start.series.Points());
    EXPECT_EQ(at.state.engine.A1, start.state.engine.A1);
    EXPECT_EQ(at.state.engine.A2, start.state.engine.A2);
    EXPECT_EQ(at.series.clears, 1);
}

INSTANTIATE_TEST_SUITE_P(Diagrams, BifurcationAtTheBoxesA1,
                         ::testing::Values(SweepTexts{"DefaultTexts", 0, "-5", "5", "0,25"},
                                           SweepTexts{"LogisticTenthsNotDoubles", 1, "0,1", "0,9",
                                                      "0,01"},
                                           SweepTexts{"Control2ManyPasses", 2, "-1", "1", "0,003"},
                                           SweepTexts{"Control3", 3, "-0,5", "0,5", "0,05"}),
                         [](const auto& row) { return std::string(row.param.name); });

// With integers the orbit x(n+1) = a2·x(n) + a1·x(n−1) stays exact, so the diagram's points
// can be written down: a1 = 3 while a2 goes -10, -9, ..., 9 in one pass from the box's -10.
TEST(BifurcationAt, StepsTheOrbitAtItsOwnA1) {
    Recorder run;
    run.inputs.workMode = kBifurcation;
    run.inputs.Text(kLambda0Box) = "1";
    run.inputs.Text(kLambda1Box) = "2";
    run.inputs.Text(kA2FromBox) = "-10";
    run.inputs.Text(kA2ToBox) = "-9";
    run.inputs.Text(kStepBox) = "1";
    RunBifurcationAt(3, run.state, Form{run.inputs, run.memo, run.series});
    const std::vector<PlotPoint> points = run.series.Points();
    ASSERT_EQ(points.size(), 20u);
    std::int64_t previous = 1, current = 2;
    for (int k = 0; k < 20; ++k) {
        const std::int64_t a2 = -10 + k;
        const std::int64_t next = a2 * current + 3 * previous;
        previous = std::exchange(current, next);
        EXPECT_EQ(points[k], (PlotPoint{static_cast<double>(a2), static_cast<double>(next), kRed,
                                        PlotPoint::kNoVerdict}))
            << k;
    }
    EXPECT_EQ(run.state.engine.A1, 3);

    // The Start reads a1 from the same box as the sweep's start, -10: another diagram.
    run.Start();
    EXPECT_NE(run.series.Points(), points);
}

TEST(PlotPoincare, DefaultTextsDrawFortyPairsOfOneOrbit) {
    Recorder run;
    run.inputs.workMode = kPoincare;
    run.memo.lines = {"kept"};
    run.Start();
    const std::vector<PlotPoint> points = run.series.Points();
    ASSERT_EQ(points.size(), 40u);
    EXPECT_EQ(run.state.engine.A1, -5);
    EXPECT_EQ(run.state.engine.A2, -5);
    EXPECT_EQ(points[0].x, 0.6);
    EXPECT_EQ(points[0].y, -5.5);
    EXPECT_EQ(points[1].x, -5.5);
    EXPECT_EQ(points[1].y, 24.5);
    EXPECT_EQ(points[2].x, 24.5);
    EXPECT_EQ(points[2].y, -95);
    for (std::size_t k = 1; k < points.size(); ++k) EXPECT_EQ(points[k].x, points[k - 1].y);
    for (const PlotPoint& p : points) EXPECT_EQ(p.colour, kBlue);
    EXPECT_EQ(run.memo.lines, std::vector<std::string>{"kept"});
}

TEST(PlotPoincare, IgnoresTheStepButTheBoxesMustStillBeNumbers) {
    Recorder run;
    run.inputs.workMode = kPoincare;
    run.inputs.Text(Box::Edit9) = "0";
    run.Start();
    EXPECT_EQ(run.series.Points().size(), 40u);
    run.inputs.Text(Box::Edit7) = "eps";
    EXPECT_THROW(run.Start(), ConvertError);
    EXPECT_TRUE(run.series.Points().empty());
}

struct Unbounded {
    const char* name;
    int workMode;
};

void PrintTo(const Unbounded& row, std::ostream* out) {
    *out << row.name;
}

class UnboundedOrbit : public ::testing::TestWithParam<Unbounded> {};

// ControlEquation1 with a1 = 1 from 2: the iterates roughly square and pass the double range
// at the 11th, which can then be neither narrowed for the next step nor plotted.
TEST_P(UnboundedOrbit, OverflowsAndKeepsTheEarlierPoints) {
    Recorder run;
    run.inputs.workMode = GetParam().workMode;
    run.inputs.equation = 1;
    run.inputs.Text(Box::Edit2) = "2";
    run.inputs.Text(Box::Edit5) = "1";  // a1 (and the start of the bifurcation's a2 sweep)
    run.inputs.Text(Box::Edit3) = "0";  // a2 of the Poincaré diagram
    run.memo.lines = {"kept"};
    EXPECT_THROW(run.Start(), FloatingPointError);
    EXPECT_EQ(run.series.Points().size(), 9u);
    for (const PlotPoint& p : run.series.Points()) EXPECT_LT(std::fabs(p.y), 1e308);
    EXPECT_EQ(run.memo.lines, std::vector<std::string>{"kept"});
}

INSTANTIATE_TEST_SUITE_P(Diagrams, UnboundedOrbit,
                         ::testing::Values(Unbounded{"Bifurcation", kBifurcation},
                                           Unbounded{"Poincare", kPoincare}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(Diagrams, ABadCoefficientFailsAtTheFirstStepWithThePlotCleared) {
    for (const int mode : {kBifurcation, kPoincare}) {
        Recorder run;
        run.inputs.workMode = mode;
        run.inputs.equation = 3;
        run.inputs.Text(Box::Edit6) = "a22";
        run.series.AddXY({});
        EXPECT_THROW(run.Start(), ConvertError);
        EXPECT_TRUE(run.series.Points().empty()) << mode;
    }
}

}  // namespace
}  // namespace orbitscope
