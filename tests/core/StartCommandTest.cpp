// The Start command: the order of its conversions, where a bad text stops it, the grid the
// scan visits and the guards on the step and the grid size.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <set>

#include "Recorder.h"
#include "ThrowsWith.h"
#include "engine/Verdict.h"
#include "modes/RunningSum.h"
#include "platform/Errors.h"
#include "platform/Extended.h"

namespace orbitscope {
namespace {

using testing::Recorder;

// Both axes run from -5 to 5 by 0,25, which gives 10 / 0,25 = 40 values, the last of them 4,75,
// and 40 x 40 = 1600 points. The step is exact in binary, so the sums carry no rounding and can be
// compared for equality.
TEST(ScanRegion, DefaultGridIs40By40WithoutTheUpperLimits) {
    Recorder run;
    run.Start();
    ASSERT_EQ(run.series.Points().size(), 1600u);
    std::set<double> a1s, a2s;
    for (const PlotPoint& p : run.series.Points()) {
        a1s.insert(p.x);
        a2s.insert(p.y);
        EXPECT_NE(p.verdict, PlotPoint::kNoVerdict);
    }
    EXPECT_EQ(a1s.size(), 40u);
    EXPECT_EQ(*a1s.begin(), -5);
    EXPECT_EQ(*a1s.rbegin(), 4.75);
    EXPECT_EQ(*a2s.rbegin(), 4.75);
    // Row by row upward, each row rightward.
    EXPECT_EQ(run.series.Points()[1].x, -4.75);
    EXPECT_EQ(run.series.Points()[1].y, -5);
    // A row holds 40 points, so index 40 is the first point of the second row.
    EXPECT_EQ(run.series.Points()[40].y, -4.75);
    // The engine is left with the sums that ended the loops, one step past the last visited 4,75.
    EXPECT_EQ(run.state.engine.A1, 5);
    EXPECT_EQ(run.state.engine.A2, 5);
    EXPECT_EQ(run.series.clears, 1);
}

// Announced before the first orbit, so that a live plot can fix its axes: exactly the corners
// the finished scan reaches, on one thread and spread.
TEST(ScanRegion, AnnouncesWhereItsPointsWillLie) {
    for (const int threads : {1, 4}) {
        Recorder run;
        // With a step of 0,1, which binary cannot hold exactly, the sums pick up rounding. The
        // bounds below are compared exactly, so the announcement has to come from the same sums as
        // the points; corners worked out from the typed limits would not do.
        run.inputs.Text(Box::Edit3) = "-1,3";
        run.inputs.Text(Box::Edit10) = "2";
        run.inputs.Text(Box::Edit9) = "0,1";
        RunOptions options;
        options.threads = threads;
        run.Start(options);
        ASSERT_EQ(run.series.expected.size(), 1u);
        const std::vector<PlotPoint> points = run.series.Points();
        const auto [left, right] =
            std::minmax_element(points.begin(), points.end(),
                                [](const PlotPoint& a, const PlotPoint& b) { return a.x < b.x; });
        const auto [bottom, top] =
            std::minmax_element(points.begin(), points.end(),
                                [](const PlotPoint& a, const PlotPoint& b) { return a.y < b.y; });
        EXPECT_EQ(run.series.expected[0], (PlotBounds{left->x, right->x, bottom->y, top->y}))
            << threads << " threads";
    }
    // From 5 to the default upper limit 5 there is no column, hence no corners, and nothing at all
    // is announced.
    Recorder empty;
    empty.inputs.Text(Box::Edit3) = "5";
    empty.Start();
    EXPECT_TRUE(empty.series.expected.empty());
}

// `values` is the number of a1 values visited, with `from` included and `to` left out, so equal or
// reversed limits give 0.
struct RowCase {
    const char* from;
    const char* to;
    std::size_t values;
};

void PrintTo(const RowCase& row, std::ostream* out) {
    *out << row.from << " to " << row.to;
}

class RowLength : public ::testing::TestWithParam<RowCase> {};

// Running sums in Extended: ten additions of the double nearest 0.1 give 1 + 2^-54, not
// below 1, where a double sweep would reach an eleventh value.
TEST_P(RowLength, FollowsTheExtendedRunningSums) {
    Recorder run;
    run.inputs.Text(Box::Edit3) = GetParam().from;
    run.inputs.Text(Box::Edit10) = GetParam().to;
    // From 0 to 0,05 by 0,1 there is the single row a2 = 0, so the number of points is the number
    // of a1 values.
    run.inputs.Text(Box::Edit5) = "0";
    run.inputs.Text(Box::Edit11) = "0,05";
    run.inputs.Text(Box::Edit9) = "0,1";
    run.Start();
    EXPECT_EQ(run.series.Points().size(), GetParam().values);
    // The double nearest 0.1 is too large by about 5,55e-18; ten of them overshoot 1 by 5,55e-17,
    // which is 2^-54. A sum kept in double would lose this excess.
    if (std::string(GetParam().from) == "0") {
        EXPECT_EQ(run.state.engine.A1, 1 + 0x1p-54L);
    }
}

INSTANTIATE_TEST_SUITE_P(Steps, RowLength,
                         ::testing::Values(RowCase{"0", "1", 10}, RowCase{"-5", "5", 100},
                                           RowCase{"1", "1", 0}, RowCase{"2", "1", 0}));

TEST(ScanRegion, EmptyRangesClassifyNothingAndLeaveTheSumsAsTheLoopsDo) {
    // The rows are the outer loop. Without rows the column loop never starts, so A1 keeps the mark
    // 42 and only A2 receives its start, 5. Without columns each row still sets A1 to its start,
    // 5, and A2 runs on to its upper limit.
    Recorder noRows;
    noRows.state.engine.A1 = 42;
    noRows.inputs.Text(Box::Edit5) = "5";
    noRows.Start();
    EXPECT_TRUE(noRows.series.Points().empty());
    EXPECT_EQ(noRows.state.engine.A2, 5);
    EXPECT_EQ(noRows.state.engine.A1, 42);

    Recorder noColumns;
    noColumns.inputs.Text(Box::Edit3) = "5";
    noColumns.Start();
    EXPECT_TRUE(noColumns.series.Points().empty());
    EXPECT_EQ(noColumns.state.engine.A2, 5);  // rows were still counted off
    EXPECT_EQ(noColumns.state.engine.A1, 5);
}

TEST(ParticularSolution, RunsOnceAtTheBoxValuesRoundedToDouble) {
    Recorder run;
    run.StartOrbit("-5", "0,1");
    ASSERT_EQ(run.series.Points().size(), 1u);
    // The two checks together show that the text passes through double on its way to the engine:
    // A2 is the double nearest 0,1 widened to Extended, which differs from the Extended nearest
    // 0,1.
    EXPECT_EQ(run.state.engine.A2, Extended{0.1});
    EXPECT_NE(run.state.engine.A2, 0.1L);
    EXPECT_EQ(run.series.Points()[0].x, -5);
}

// Each row: the box with a bad text, and how many of the nine stored values were written.
struct StopCase {
    // As the conversions run in a fixed order, `stored` is also the box's place in that order,
    // counted from 0.
    Box box;
    int stored;
};

void PrintTo(const StopCase& row, std::ostream* out) {
    *out << "Edit" << static_cast<int>(row.box);
}

class BadText : public ::testing::TestWithParam<StopCase> {};

TEST_P(BadText, StopsAtItsBoxWithTheEarlierOnesStored) {
    Recorder run;
    EngineState& e = run.state.engine;
    SweepValues& s = run.state.sweep;
    // 77 marks a value not yet written, while each good box holds 1, so every stored value tells
    // whether its conversion took place.
    e.History[7] = e.History[8] = e.Eps = e.Zero = 77;
    s = {77, 77, 77, 77, 77};
    // A point left from before the run: finding none afterwards shows that the plot is cleared
    // even when a conversion then fails.
    run.series.AddXY({});
    run.inputs.workMode = kParticularSolution;
    for (Box box : {Box::Edit1, Box::Edit2, Box::Edit7, Box::Edit8, Box::Edit5, Box::Edit11,
                    Box::Edit3, Box::Edit10, Box::Edit9}) {
        run.inputs.Text(box) = "1";
    }
    run.inputs.Text(GetParam().box) = "не число";
    EXPECT_THROW_FROM(run.Start(), ConvertError, GetParam().box);

    EXPECT_TRUE(run.series.Points().empty());
    EXPECT_TRUE(run.memo.lines.empty());
    // Listed in the order of conversion, which the comparison by index depends on. With a bad
    // Edit5, `stored` is 4: History[7], History[8], Eps and Zero have become 1 and the five sweep
    // values are still 77.
    const std::array<Extended, 9> values{e.History[7], e.History[8], e.Eps,  e.Zero, s.A2From,
                                         s.A2To,       s.A1From,     s.A1To, s.Step};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(values[i], i < GetParam().stored ? 1 : 77) << i;
}

// The a2 limits are converted before the a1 limits, and the step last. Moving a conversion in the
// command changes the counts here and the order of `values` above.
INSTANTIATE_TEST_SUITE_P(FixedOrder, BadText,
                         ::testing::Values(StopCase{Box::Edit1, 0}, StopCase{Box::Edit2, 1},
                                           StopCase{Box::Edit7, 2}, StopCase{Box::Edit8, 3},
                                           StopCase{Box::Edit5, 4}, StopCase{Box::Edit11, 5},
                                           StopCase{Box::Edit3, 6}, StopCase{Box::Edit10, 7},
                                           StopCase{Box::Edit9, 8}));

TEST(StartCommand, AValueBeyondTheDoubleRangeOverflowsWhenStored) {
    Recorder run;
    // 1e400 is within the range of Extended but past the largest double, about 1,8e308, so the
    // text is a valid number and fails only when it is narrowed for storing.
    run.inputs.Text(Box::Edit11) = "1e400";
    EXPECT_THROW_FROM(run.Start(), FloatingPointError, Box::Edit11);
    EXPECT_THROW_MSG(run.Start(), FloatingPointError,
                     "\"1e400\" — слишком большое по модулю число");
    // The lower limit, converted just before, has its default -5; the upper one keeps its initial
    // 0 through both failed runs.
    EXPECT_EQ(run.state.sweep.A2From, -5);
    EXPECT_EQ(run.state.sweep.A2To, 0);
    EXPECT_TRUE(run.series.Points().empty());
}

TEST(StartCommand, AnUnknownWorkModeOnlyClearsAndConverts) {
    Recorder run;
    // No mode answers to 7, yet the step is stored below: the conversions do not depend on the
    // mode.
    run.inputs.workMode = 7;
    run.Start();
    EXPECT_EQ(run.series.clears, 1);
    EXPECT_TRUE(run.series.Points().empty());
    EXPECT_EQ(run.state.sweep.Step, 0.25);
}

struct CoefficientCase {
    int workMode;
    int equation;
    int threads;
    Box box;
};

void PrintTo(const CoefficientCase& row, std::ostream* out) {
    *out << "mode " << row.workMode << ", equation " << row.equation << ", " << row.threads
         << " threads";
}

class BadCoefficient : public ::testing::TestWithParam<CoefficientCase> {};

// Read where an orbit reads it, on any thread: the error still names its box.
TEST_P(BadCoefficient, NamesItsBox) {
    Recorder run;
    run.inputs.workMode = GetParam().workMode;
    run.inputs.equation = GetParam().equation;
    run.inputs.Text(GetParam().box) = "x";
    RunOptions options;
    options.threads = GetParam().threads;
    EXPECT_THROW_FROM(run.Start(options), ConvertError, GetParam().box);
}

// Each row pairs an equation with a box that it reads; a bad text in a box its equation ignores
// would raise nothing. In the row with four threads the error has to reach the caller from a
// spread run with its box still attached.
INSTANTIATE_TEST_SUITE_P(EveryReader, BadCoefficient,
                         ::testing::Values(CoefficientCase{kSolutionRegion, 2, 1, kA11Box},
                                           CoefficientCase{kSolutionRegion, 3, 4, kA22Box},
                                           CoefficientCase{kParticularSolution, 2, 1, kA11Box},
                                           CoefficientCase{kBifurcation, 3, 1, kA22Box},
                                           CoefficientCase{kPoincare, 2, 1, kA11Box}));

TEST(StartCommand, ABadCoefficientShowsOnlyWhenItsEquationRuns) {
    Recorder run;
    // The first run, under the default equation, finishes with the bad text in place, so that
    // equation never reads Edit4. Equation 2 does, and its failed run also removes the 1600 points
    // drawn before.
    run.inputs.Text(Box::Edit4) = "x";
    run.Start();
    EXPECT_EQ(run.series.Points().size(), 1600u);
    run.inputs.equation = 2;
    EXPECT_THROW(run.Start(), ConvertError);
    EXPECT_TRUE(run.series.Points().empty());
}

TEST(Guards, TheCapItselfIsAllowed) {
    // 2000 x 2000 = 4,000,000 points is the largest grid; a count only is checked here.
    const SweepCount axis = CountSweep(0, 2000, 1);
    EXPECT_EQ(axis.values.value, 2000u);
    EXPECT_TRUE(axis.values.exact);
    EXPECT_NO_THROW(RequireWithinCap(Times(axis.values, axis.values)));
    EXPECT_THROW(RequireWithinCap({kMaxRunPoints + 1, true}), RunRefusedError);
    // An inexact count is only a lower bound on the true one, so it is refused whatever its value,
    // even 0.
    EXPECT_THROW(RequireWithinCap({0, false}), RunRefusedError);
}

struct SweepCase {
    const char* name;
    int workMode;
    const char* a1From;
    const char* a1To;
    const char* a2From;
    const char* a2To;
    const char* step;
    const char* message;  // a piece of the refusal's text; none: the run goes ahead
};

void PrintTo(const SweepCase& row, std::ostream* out) {
    *out << row.name;
}

class SweepGuard : public ::testing::TestWithParam<SweepCase> {};

// A grid is refused for what it would really do: its exact size, "more than" a bound when it
// is too long to count, or the stall of a sum that stops growing on the way.
TEST_P(SweepGuard, RefusesOnlyWhatCouldNotRun) {
    const SweepCase& c = GetParam();
    Recorder run;
    run.inputs.workMode = c.workMode;
    run.inputs.Text(Box::Edit3) = c.a1From;
    run.inputs.Text(Box::Edit10) = c.a1To;
    run.inputs.Text(Box::Edit5) = c.a2From;
    run.inputs.Text(Box::Edit11) = c.a2To;
    run.inputs.Text(Box::Edit9) = c.step;
    if (c.message != nullptr) {
        EXPECT_THROW_MSG(run.Start(), RunRefusedError, c.message);
    } else {
        EXPECT_NO_THROW(run.Start());
    }
    // This holds on both paths: a refusal comes before the first point is drawn, and the rows
    // without a message have an a1 range from 1 to 0, which holds no column.
    EXPECT_TRUE(run.series.Points().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Counts, SweepGuard,
    ::testing::Values(
        SweepCase{"ZeroStep", kSolutionRegion, "-5", "5", "-5", "5", "0", "больше нуля"},
        SweepCase{"NegativeStep", kSolutionRegion, "-5", "5", "-5", "5", "-0,25", "больше нуля"},
        // 1e20 + 1 is 1e20 again in Extended: the sum would never move.
        SweepCase{"StalledSum", kSolutionRegion, "1e20", "2e20", "1e20", "2e20", "1",
                  "не продвигает"},
        SweepCase{"BeyondTheScanCap", kSolutionRegion, "-5", "5", "-5", "5", "0,0003",
                  "расчёт дал бы 1 111 155 556 точек, а можно не больше 1 000 000 000"},
        SweepCase{"ZeroStepDiagram", kBifurcation, "-5", "5", "-5", "5", "0", "больше нуля"},
        SweepCase{"StalledDiagram", kBifurcation, "1e20", "2e20", "1e20", "2e20", "1",
                  "не продвигает"},
        SweepCase{"HugeDiagram", kBifurcation, "0", "1", "0", "1", "0,00000001", "точек"},
        // No column: the five million rows are counted off and nothing is classified.
        SweepCase{"EmptyA1RangeWithManyRows", kSolutionRegion, "1", "0", "0", "5000000", "1",
                  nullptr},
        SweepCase{"EmptyA1RangeWithRowsTooManyToCountForTheCap", kSolutionRegion, "1", "0", "0",
                  "20000000", "1", nullptr},
        SweepCase{"OneAxisAloneBeyondTheCap", kSolutionRegion, "-5", "5", "-5", "5", "0,0000001",
                  "расчёт дал бы больше 9 999 999 800 000 001 точек"},
        SweepCase{"TooLongToCount", kSolutionRegion, "0", "1e12", "0", "1", "0,001",
                  "расчёт дал бы больше 999 999 999 999 998 000 точек"},
        // 2^64 + 1 is 2^64 again in Extended.
        SweepCase{"StallOnALongAxis", kSolutionRegion, "0", "1e300", "0", "1", "1",
                  "Шаг 1 не продвигает параметр дальше 1,84467440737096E19"},
        SweepCase{"StallOnTheRowsOfAnEmptyGrid", kSolutionRegion, "1", "0", "0", "1e300", "1",
                  "не продвигает параметр дальше 1,84467440737096E19"},
        // No column: however many rows, the scan is empty. Their 376 096 076 values were
        // refused as too long a walk.
        SweepCase{"EmptyA1RangeRefusedForItsRows", kSolutionRegion, "-0.75", "-0,75187",
                  "1,87593305", "2", "3,298810E-10", nullptr},
        SweepCase{"RowsOfAnEmptyGridTooLongToWalk", kSolutionRegion, "1", "0", "0", "1e12", "0,001",
                  nullptr},
        // Up from below zero, the sum moves until it reaches 2^64.
        SweepCase{"StallAfterANegativeStart", kSolutionRegion, "-5", "5", "-1e19", "1e300", "1",
                  "не продвигает параметр дальше 1,84467440737096E19"},
        SweepCase{"StallAtTheStart", kSolutionRegion, "-5", "5", "1e300", "2e300", "1",
                  "не продвигает параметр дальше 1E300"},
        SweepCase{"StallOnALongDiagram", kBifurcation, "-5", "5", "0", "1e300", "1",
                  "не продвигает параметр дальше 1,84467440737096E19"},
        SweepCase{"DiagramTooLongToCount", kBifurcation, "-5", "5", "0", "1e12", "0,001",
                  "расчёт дал бы больше 952 380 952 380 940 точек"}),
    [](const auto& row) { return std::string(row.param.name); });

// The sweep walked one addition at a time, as the loops make it.
SweepCount Walked(Extended from, double to, double step) {
    SweepCount sweep{{0, true}, from};
    for (; sweep.end < to; ++sweep.values.value) sweep.end = Advanced(sweep.end, step);
    return sweep;
}

// A leap over a binade lands where the walk does, with the same count: across zero and powers
// of two both ways, and with a step that falls halfway between two sums of a binade, whose
// first addition may round the other way from all the later ones.
TEST(LeapSweep, EndsWhereTheWalkEnds) {
    std::mt19937_64 random(32);
    std::uniform_real_distribution<double> unit(0.5, 1);
    std::uniform_int_distribution<int> exponent(-20, 20), values(0, 20000);
    for (int k = 0; k < 3000; ++k) {
        const double step = std::ldexp(unit(random), exponent(random));
        const double from = std::ldexp(unit(random), exponent(random)) * (k % 2 == 0 ? -1 : 1);
        const double to = from + (step * values(random) * unit(random));
        const SweepCount walked = Walked(from, to, step), leapt = LeapSweep(from, to, step);
        ASSERT_EQ(leapt.values.value, walked.values.value) << from << " " << to << " " << step;
        ASSERT_TRUE(SameBits(leapt.end, walked.end)) << from << " " << to << " " << step;
    }
    // 3 · 2^-64 is 1,5 units of [1; 2): each sum rounds to the even of two multiples.
    for (const double from : {1.0, 1 + 0x1p-52, -2 + 0x1p-52, -1.5}) {
        for (const double step : {3 * 0x1p-64, 5 * 0x1p-64, 0x1p-63 + 0x1p-64}) {
            const double to = from + (30000 * step);
            const SweepCount walked = Walked(from, to, step), leapt = LeapSweep(from, to, step);
            EXPECT_EQ(leapt.values.value, walked.values.value) << from << " " << step;
            EXPECT_TRUE(SameBits(leapt.end, walked.end)) << from << " " << step;
        }
    }
    EXPECT_THROW_MSG(LeapSweep(0, 1e300, 1), RunRefusedError, "не продвигает");
}

TEST(ScanRegion, RowsWithoutColumnsAreCountedOffToTheirEnd) {
    Recorder run;
    run.state.engine.A1 = 42;
    run.inputs.Text(Box::Edit3) = "1";
    run.inputs.Text(Box::Edit10) = "0";
    run.inputs.Text(Box::Edit5) = "0";
    run.inputs.Text(Box::Edit11) = "5000000";
    run.inputs.Text(Box::Edit9) = "1";
    run.Start();
    EXPECT_EQ(run.state.engine.A2, 5000000);
    EXPECT_EQ(run.state.engine.A1, 1);
    // 10^15 rows are counted off to the first sum not below 10^12, one step past the last below.
    run.inputs.Text(Box::Edit11) = "1e12";
    run.inputs.Text(Box::Edit9) = "0,001";
    run.Start();
    EXPECT_GE(run.state.engine.A2, 1e12L);
    EXPECT_LT(run.state.engine.A2 - 0.001L, 1e12L);
}

}  // namespace
}  // namespace orbitscope
