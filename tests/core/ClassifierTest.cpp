// Verdicts of single orbits run as the particular solution: which check holds, in which
// iteration, and what the results list shows.
#include <gtest/gtest.h>

#include <array>

#include "Recorder.h"
#include "engine/Classifier.h"
#include "engine/Verdict.h"
#include "platform/NumberText.h"

namespace orbitscope {
namespace {

using testing::Recorder;

// One orbit and what it must yield. The coefficients and start values are box texts, not numbers,
// so they use the decimal comma and go through the same conversion as typed input.
struct OrbitCase {
    const char* name;
    int equation;
    const char* a1;
    const char* a2;
    const char* lambda0;
    const char* lambda1;
    Verdict verdict;
    std::size_t iterateLines;  // the iteration in which the verdict came; kAny: not checked
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the row
// type; without it a failure would show the row's raw bytes.
void PrintTo(const OrbitCase& row, std::ostream* out) {
    *out << row.name;
}

// Zero can serve as the marker because a verdict takes at least one iteration; the earliest in the
// table comes in the 4th.
constexpr std::size_t kAny = 0;

class VerdictOfOrbit : public ::testing::TestWithParam<OrbitCase> {};

// Runs one row through the Recorder and checks both outputs: the single plotted point, which lies
// at (a1, a2) and carries the verdict and its colour, and the results list.
TEST_P(VerdictOfOrbit, ComesInItsIterationWithItsColour) {
    const OrbitCase& c = GetParam();
    Recorder run;
    run.inputs.equation = c.equation;
    run.inputs.Text(Box::Edit1) = c.lambda0;
    run.inputs.Text(Box::Edit2) = c.lambda1;
    run.StartOrbit(c.a1, c.a2);

    // ASSERT, not EXPECT: the next line indexes the first point, which must exist.
    ASSERT_EQ(run.series.Points().size(), 1u);
    const PlotPoint point = run.series.Points()[0];
    EXPECT_EQ(point.verdict, static_cast<int>(c.verdict));
    EXPECT_EQ(point.colour, InfoOf(c.verdict).colour);
    // The plot holds doubles, so the expected coordinate is parsed from the same text and narrowed
    // the same way; a literal could differ in the last bit.
    EXPECT_EQ(point.x, static_cast<double>(StrToFloat(c.a1)));
    EXPECT_EQ(point.y, static_cast<double>(StrToFloat(c.a2)));
    if (c.iterateLines != kAny) {
        // The list has one line per iterate and then the verdict. A verdict in the 6th iteration
        // therefore leaves 7 lines, and one after all 1000 leaves 1001.
        EXPECT_EQ(run.memo.lines.size(), c.iterateLines + 1);
    }
    // Only the beginning is compared because some verdicts append a value, as in "1 цикл0", where
    // the limit 0 follows the text.
    EXPECT_TRUE(run.memo.lines.back().starts_with(InfoOf(c.verdict).text)) << run.memo.lines.back();
}

// Equation 0 is x(n+1) = a2 x(n) + a1 x(n-1), so the cycles can be checked by hand: from 1, 2 with
// a1 = -1, a2 = 0 come -1, -2, 1, 2, a 4-cycle; with a1 = a2 = -1 come -3, 1, 2, a 3-cycle. In
// equation 1, a1 multiplies a square: 2 goes to 4, 16, 256, 65536, past the bound in the 4th.
// Linear growth adds 0.1 a step and reaches only about 100.6 after 1000, hence the late verdict.
// The decay at -0,999 still keeps about 0.6 of its amplitude by then.
INSTANTIATE_TEST_SUITE_P(
    EarliestIterations, VerdictOfOrbit,
    ::testing::Values(
        OrbitCase{"FixedPointInThe6th", 0, "0", "0", "0,5", "0,6", Verdict::Cycle1, 6},
        OrbitCase{"TwoCycleInThe12th", 0, "1", "0", "1", "2", Verdict::Cycle2, 12},
        OrbitCase{"FourCycleInThe12th", 0, "-1", "0", "1", "2", Verdict::Cycle4, 12},
        OrbitCase{"ThreeCycleInThe12th", 0, "-1", "-1", "1", "2", Verdict::Cycle3, 12},
        OrbitCase{"SixCycleInThe12th", 0, "-1", "1", "1", "2", Verdict::Cycle6, 12},
        // A rotation by an eighth of a turn: x(n+1) returns to x(n-7) within the zero.
        OrbitCase{"EightCycleInThe12th", 0, "-1", "1,4142135623730951", "1", "2", Verdict::Cycle8,
                  12},
        // 32000 itself is not beyond the bound; 64000 is.
        OrbitCase{"DivergingPastTheBoundInThe6th", 0, "0", "2", "0,5", "1000", Verdict::Diverging,
                  6},
        OrbitCase{"SquaresDivergeInThe4th", 1, "1", "0", "0,5", "2", Verdict::Diverging, 4},
        OrbitCase{"HalvingConvergesInThe31st", 0, "0", "0,5", "0,5", "0,6", Verdict::Converging,
                  31},
        OrbitCase{"LogisticMapIsChaotic", 1, "-4", "4", "0,2", "0,2", Verdict::Chaotic, 1000},
        OrbitCase{"LinearGrowthDivergesLate", 0, "-1", "2", "0,5", "0,6", Verdict::LateDiverging,
                  1000},
        // Roots of modulus sqrt(1,02): |x| near 5000 after 1000 steps, and rising.
        OrbitCase{"OscillatingGrowthDivergesLate", 0, "-1,02", "1,5", "0,5", "0,6",
                  Verdict::LateDiverging, 1000},
        OrbitCase{"RotationOnTheUnitCircleIsChaotic", 0, "-1", "1,5", "0,5", "0,6",
                  Verdict::Chaotic, 1000},
        OrbitCase{"SlowlyDecayingOscillationIsChaotic", 0, "-0,999", "1,5", "0,5", "0,6",
                  Verdict::Chaotic, 1000},
        OrbitCase{"LogisticMapAt3_9IsChaotic", 1, "-3,9", "3,9", "0,2", "0,2", Verdict::Chaotic,
                  1000},
        OrbitCase{"BoundedIrregularControl2IsChaotic", 2, "0,11", "-2,12", "0,5", "0,6",
                  Verdict::Chaotic, 1000},
        OrbitCase{"BoundedIrregularControl3IsChaotic", 3, "-2", "-2", "0,5", "0,6",
                  Verdict::Chaotic, 1000},
        OrbitCase{"AStableTwoCycleOfTheLogisticMap", 1, "-3,2", "3,2", "0,2", "0,2",
                  Verdict::Cycle2, kAny}),
    [](const auto& row) { return std::string(row.param.name); });

// The iterate that completes the verdict is listed too, before the verdict line: six zeros, then
// the text with the limit 0 joined on without a space.
TEST(ClassifyOrbit, FixedPointListsItsIteratesAndTheLimit) {
    Recorder run;
    run.StartOrbit("0", "0");
    const std::vector<std::string> expected{"0", "0", "0", "0", "0", "0", "1 цикл0"};
    EXPECT_EQ(run.memo.lines, expected);
}

// With a1 = 0 the older start value drops out, so only Edit2 matters: 1000 doubles six times, and
// the value that breaks the bound is still listed ahead of the verdict.
TEST(ClassifyOrbit, DivergingListsTheDoublings) {
    Recorder run;
    run.inputs.Text(Box::Edit2) = "1000";
    run.StartOrbit("0", "2");
    const std::vector<std::string> expected{"2000",  "4000",  "8000",        "16000",
                                            "32000", "64000", "Расходящиеся"};
    EXPECT_EQ(run.memo.lines, expected);
}

TEST(ClassifyOrbit, ConvergingLineCarriesTheNewestIterate) {
    Recorder run;
    run.StartOrbit("0", "0,5");
    // x(32) is the start value as a double halved 31 times, exactly.
    const Extended x32 = Extended{0.6} * 0x1p-31L;
    // The limit shown is simply the last iterate, about 2.8e-10 here, not the exact limit 0.
    EXPECT_EQ(run.memo.lines.back(), "Cходящееся к Lim(Xn)=" + FloatToStr(x32));
    // Slot 8 of the window holds the newest iterate once the run ends.
    EXPECT_EQ(run.state.engine.History[8], x32);
}

TEST(ClassifyOrbit, SilentListStaysEmptyButForLateDiverging) {
    struct Case {
        const char* a1;
        const char* a2;
        std::vector<std::string> lines;
    };
    // The first row ends as a fixed point and must write nothing; the second grows by a constant
    // step and must still write its verdict, though none of its iterates.
    for (const Case& c : {Case{"0", "0", {}}, Case{"-1", "2", {"Расходящиеся"}}}) {
        Recorder run;
        // A line from an earlier run must go even when the list is silent, so both rows start with
        // one.
        run.memo.lines = {"left from before"};
        run.inputs.workMode = kParticularSolution;
        // In this mode Edit3 holds a1 and Edit5 holds a2; the Poincaré diagram reads these two
        // boxes the other way round.
        run.inputs.Text(Box::Edit3) = c.a1;
        run.inputs.Text(Box::Edit5) = c.a2;
        run.state.engine.MemoSilent = 1;
        run.Start();
        EXPECT_EQ(run.memo.lines, c.lines) << c.a1 << " " << c.a2;
        // Silence concerns the list alone; the point is plotted all the same.
        EXPECT_EQ(run.series.Points().size(), 1u);
    }
}

// The two tolerances as box texts: zero goes to Edit8 and eps to Edit7.
struct DisabledCase {
    const char* zero;
    const char* eps;
    Verdict verdict;
};

void PrintTo(const DisabledCase& row, std::ostream* out) {
    *out << "zero " << row.zero << ", eps " << row.eps;
}

class NonPositiveTolerance : public ::testing::TestWithParam<DisabledCase> {};

// The orbit of zeros: every step is 0, so only the tolerances decide.
TEST_P(NonPositiveTolerance, DisablesItsChecks) {
    Recorder run;
    run.inputs.Text(Box::Edit8) = GetParam().zero;
    run.inputs.Text(Box::Edit7) = GetParam().eps;
    run.StartOrbit("0", "0");
    ASSERT_FALSE(run.series.Points().empty());
    EXPECT_EQ(run.series.Points().back().verdict, static_cast<int>(GetParam().verdict));
}

// With zero at 0 or -1 the orbit of zeros runs to the end as chaotic, even though eps is positive,
// so the eps check does not step in for the cycle check. With eps at 0 the cycle check still
// answers by itself.
INSTANTIATE_TEST_SUITE_P(Tolerances, NonPositiveTolerance,
                         ::testing::Values(DisabledCase{"0", "0,000000001", Verdict::Chaotic},
                                           DisabledCase{"-1", "0,000000001", Verdict::Chaotic},
                                           DisabledCase{"0,0000000000001", "0", Verdict::Cycle1}));

// Halving from 0.5: each step is an exact power of two, so a tolerance can equal one.
TEST(ClassifyOrbit, AStepEqualToTheToleranceIsNotBelowIt) {
    // Returns the number of list lines, which is one more than the iterations; the extra line
    // cancels when two results are compared.
    const auto iterationsWithEps = [](const char* eps) {
        Recorder run;
        run.inputs.Text(Box::Edit2) = "0,5";
        run.inputs.Text(Box::Edit7) = eps;
        run.StartOrbit("0", "0,5");
        // Guards the comparison: line counts mean something only if both runs ended by the same
        // check.
        EXPECT_EQ(run.series.Points().at(0).verdict, static_cast<int>(Verdict::Converging));
        return run.memo.lines.size();
    };
    // 2^-20 and just above it.
    EXPECT_EQ(iterationsWithEps("0,00000095367431640625"),
              iterationsWithEps("0,00000095367431640626") + 1);
}

// The orbit 1, 2, -1, -2 is a true 4-cycle, so stale values that resemble one could bring the
// verdict too early. Equal lists show that it comes in the same iteration with a fresh and a used
// window.
TEST(ClassifyOrbit, LeftOverWindowValuesDecideNothing) {
    Recorder fresh;
    fresh.inputs.Text(Box::Edit1) = "1";
    fresh.inputs.Text(Box::Edit2) = "2";
    fresh.StartOrbit("-1", "0");

    Recorder reused;
    reused.inputs = fresh.inputs;
    for (Extended& slot : reused.state.engine.History) slot = 2;  // looks like a 4-cycle's past
    reused.StartOrbit("-1", "0");
    EXPECT_EQ(reused.memo.lines, fresh.memo.lines);
    EXPECT_TRUE(reused.series.Points() == fresh.series.Points());
}

// The start values 1 and 0 keep the huge a11 out of the first step, since it multiplies 0 squared.
// In the second, 1e4925 times 1e8 gives 1e4933, above the Extended maximum of about 1.19e4932.
TEST(ClassifyOrbit, AnErrorKeepsTheLinesAndAddsNoPoint) {
    Recorder run;
    run.inputs.equation = 2;
    run.inputs.Text(Box::Edit4) = "1e4925";
    run.inputs.Text(Box::Edit1) = "1";
    run.inputs.Text(Box::Edit2) = "0";
    // x(2) = a1 * 1 = 10000, then a11 * 10000^2 overflows the Extended range.
    EXPECT_THROW(run.StartOrbit("10000", "0"), FloatingPointError);
    EXPECT_EQ(run.memo.lines, std::vector<std::string>{"10000"});
    EXPECT_TRUE(run.series.Points().empty());
    // The failing step throws before it stores anything, so the newest slot still holds the last
    // good iterate.
    EXPECT_EQ(run.state.engine.History[8], 10000);
}

struct GrowthCase {
    const char* name;
    // Oldest first; the last value is the newest iterate.
    std::array<Extended, 7> values;
    bool grows;
};

void PrintTo(const GrowthCase& row, std::ostream* out) {
    *out << row.name;
}

class GrowthTestRule : public ::testing::TestWithParam<GrowthCase> {};

// Seven iterates of x(k) = p x(k-1) + q x(k-2), formed in Extended and rounded to double as the
// window holds them; `nudge` scales the last one.
std::array<Extended, 7> Linear(Extended p, Extended q, Extended x0, Extended x1,
                               Extended nudge = 1) {
    // The slots after the first two start at zero and are filled in order, each from its two
    // predecessors.
    std::array<Extended, 7> x{x0, x1};
    for (std::size_t k = 2; k < x.size(); ++k)
        x[k] = (p * Extended{static_cast<double>(x[k - 1])}) +
               (q * Extended{static_cast<double>(x[k - 2])});
    // The nudge comes before the final rounding; a relative change of 1e-12 is far above a
    // double's resolution of about 1e-16, so it survives.
    x.back() *= nudge;
    for (Extended& value : x) value = static_cast<double>(value);
    return x;
}

// Seven iterates of the logistic map x -> r x (1 - x).
std::array<Extended, 7> Logistic(Extended r, Extended x0) {
    // Unlike Linear, nothing is rounded to double here. From 0.2 at r = 4 the values run 0.64,
    // 0.9216, 0.289 and so on.
    std::array<Extended, 7> x{x0};
    for (std::size_t k = 1; k < x.size(); ++k) x[k] = r * x[k - 1] * (1 - x[k - 1]);
    return x;
}

// Calls GrowthTest on a hand-made window, with no orbit run, so each row tests the rule by itself.
TEST_P(GrowthTestRule, AnswersSteadyGrowth) {
    EngineState state;
    // The values fill the window from its second slot on; the first keeps what a new EngineState
    // gives it.
    std::copy(GetParam().values.begin(), GetParam().values.end(), state.History.begin() + 1);
    EXPECT_EQ(GrowthTest(state), GetParam().grows);
}

// For complex roots the modulus is sqrt(-q): q = -1,02 grows, -1 only rotates, -0,98 decays. With
// p = 0,2 and q = 1,05 the roots are about 1.13 and -0.93, and the larger one wins although the
// values rise and fall. Rising magnitudes alone are not enough: EscapeFromZero climbs at every
// step, yet the answer is no. The tiny-scale row shows that the answer must not depend on the size
// of the values, even where their squares would underflow a double.
INSTANTIATE_TEST_SUITE_P(
    Windows, GrowthTestRule,
    ::testing::Values(
        GrowthCase{"Linear", {100, 100.1, 100.2, 100.3, 100.4, 100.5, 100.6}, true},
        GrowthCase{"OscillatingGeometric",
                   {1, -1.01, 1.0201, -1.030301, 1.04060401, -1.0510100501, 1.061520150601},
                   true},
        GrowthCase{"Flat", {5, 5, 5, 5, 5, 5, 5}, false},
        GrowthCase{"EscapeFromZero", {1e-4, 4e-4, 1.6e-3, 6.4e-3, 2.56e-2, 0.1, 0.36}, false},
        GrowthCase{"Bounded", {0.3, 0.8, 0.6, 0.9, 0.3, 0.8, 0.6}, false},
        GrowthCase{"Shrinking", {7, 6, 5, 4, 3, 2, 1}, false},
        // The test equation at a1 = -1,02, a2 = 1,5: the magnitudes rise and fall.
        GrowthCase{"OscillatingGrowth", Linear(1.5, -1.02, 4948, -3687), true},
        GrowthCase{"OscillatingGrowthAtATinyScale", Linear(1.5, -1.02, 4948e-300, -3687e-300),
                   true},
        GrowthCase{"RealRootsOfOppositeSigns", Linear(0.2, 1.05, 10, 3), true},
        GrowthCase{"OscillatingGrowthMissedByAMillionthOfAMillionth",
                   Linear(1.5, -1.02, 4948, -3687, 1 + 1e-12L), false},
        GrowthCase{"RotationOnTheUnitCircle", Linear(1.5, -1, 4948, -3687), false},
        // Its rounding puts the fitted (p, q) a hair outside the stability triangle.
        GrowthCase{"RotationRoundedOutward", Linear(1.87, -1, 3028, -1866), false},
        GrowthCase{"OscillatingDecay", Linear(1.5, -0.98, 4948, -3687), false},
        GrowthCase{"TwoInterleavedDecays", Linear(0, 0.8, 1, 0.9), false},
        GrowthCase{"OneGeometricDecay", Linear(0.9, 0, 1, 0.9), false},
        GrowthCase{"LogisticMapAt4", Logistic(4, 0.2), false},
        GrowthCase{"LogisticMapAt3_9", Logistic(3.9, 0.7), false},
        GrowthCase{"Zeros", {0, 0, 0, 0, 0, 0, 0}, false}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace orbitscope
