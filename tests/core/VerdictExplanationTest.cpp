// The plain step-by-step form of the classifier against its fast loop: the same verdicts, in
// the same iterations, on every cell of a scan of each equation, and the same iterates as the
// listing; and the comparisons it names for the verdicts of known orbits.
#include <gtest/gtest.h>

#include "Recorder.h"
#include "engine/VerdictExplanation.h"
#include "platform/NumberText.h"

namespace orbitscope {
namespace {

using testing::Recorder;

// Every cell of a scan over the default plane at step 0,25, for each equation: the verdicts
// the scan plotted, one or two per cell, are those the explanation gives.
TEST(ExplainOrbit, GivesTheScansVerdictOnEveryCell) {
    for (int equation = 0; equation < kEquationCount; ++equation) {
        Recorder scan;
        scan.inputs.equation = equation;
        scan.inputs.Text(kA11Box) = "0,5";
        scan.inputs.Text(kA22Box) = "0,5";
        scan.Start();
        const std::vector<PlotPoint> points = scan.series.Points();
        std::size_t next = 0;
        OrbitInputs orbit(scan.inputs);
        for (Extended a2 = -5; a2 < 5; a2 += 0.25) {
            for (Extended a1 = -5; a1 < 5; a1 += 0.25) {
                const OrbitExplanation e = ExplainOrbit(scan.state.engine, orbit, a2, a1);
                for (const VerdictReason& reason : e.reasons) {
                    ASSERT_LT(next, points.size());
                    EXPECT_EQ(points[next].verdict, static_cast<int>(reason.verdict))
                        << "equation " << equation << " at (" << static_cast<double>(a1) << "; "
                        << static_cast<double>(a2) << ")";
                    ++next;
                }
            }
        }
        EXPECT_EQ(next, points.size()) << "equation " << equation;
    }
}

struct ReasonCase {
    const char* name;
    int equation;
    const char* a1;
    const char* a2;
    const char* lambda1;
    std::vector<Verdict> verdicts;
    unsigned iteration;
    const char* why;  // the start of the first reason
};

void PrintTo(const ReasonCase& row, std::ostream* out) {
    *out << row.name;
}

class ExplainedOrbit : public ::testing::TestWithParam<ReasonCase> {};

// Each orbit's iterates are those the particular solution lists, and its reason names the
// comparison that held.
TEST_P(ExplainedOrbit, NamesItsIterationAndComparison) {
    const ReasonCase& c = GetParam();
    Recorder run;
    run.inputs.equation = c.equation;
    run.inputs.Text(kLambda1Box) = c.lambda1;
    run.StartOrbit(c.a1, c.a2);
    OrbitInputs orbit(run.inputs);
    const OrbitExplanation e =
        ExplainOrbit(run.state.engine, orbit, StrToFloat(c.a2), StrToFloat(c.a1));
    ASSERT_EQ(e.reasons.size(), c.verdicts.size());
    for (std::size_t i = 0; i < c.verdicts.size(); ++i)
        EXPECT_EQ(e.reasons[i].verdict, c.verdicts[i]);
    EXPECT_EQ(e.reasons[0].iteration, c.iteration);
    EXPECT_TRUE(e.reasons[0].why.starts_with(c.why)) << e.reasons[0].why;
    // The listing: one line per computed iterate, then the verdicts' lines.
    ASSERT_EQ(run.memo.lines.size(), e.iterates.size() - 2 + c.verdicts.size());
    for (std::size_t n = 2; n < e.iterates.size(); ++n) {
        EXPECT_EQ(run.memo.lines[n - 2], FloatToStr(e.iterates[n])) << n;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Verdicts, ExplainedOrbit,
    ::testing::Values(
        ReasonCase{"FixedPoint",
                   0,
                   "0",
                   "0",
                   "0,6",
                   {Verdict::Cycle1},
                   6,
                   "|x(7) − x(6)| = 0 < ноль = 1E-13"},
        ReasonCase{
            "Diverging", 0, "0", "2", "1000", {Verdict::Diverging}, 6, "|x(7)| = 64000 > 32000"},
        ReasonCase{
            "TwoCycle", 0, "1", "0", "2", {Verdict::Cycle2}, 12, "|x(13) − x(11)| = 0 < ноль"},
        ReasonCase{
            "Converging", 0, "0", "0,5", "0,6", {Verdict::Converging}, 31, "|x(32) − x(31)| = "},
        ReasonCase{"Chaotic",
                   1,
                   "-4",
                   "4",
                   "0,2",
                   {Verdict::Chaotic},
                   1000,
                   "1000 итераций прошли без вердикта"},
        ReasonCase{"LateDiverging",
                   0,
                   "-1",
                   "2",
                   "0,6",
                   {Verdict::LateDiverging},
                   1000,
                   "1000 итераций прошли, семь значений до последнего растут"}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace orbitscope
