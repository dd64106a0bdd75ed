// The analyses' lines after an orbit's verdict: the verdict is named where the analyses
// contradict it, diverging and converging verdicts included, and a zero multiplier reads 0.
#include <gtest/gtest.h>

#include "output/AnalysisText.h"

namespace orbitscope {
namespace {

constexpr AnalysisChoice kExponents = AnalysisChoice::Of({OrbitAnalysisId::Lyapunov});
constexpr AnalysisChoice kCycles = AnalysisChoice::Of({OrbitAnalysisId::Cycles});
constexpr AnalysisChoice kBoth =
    AnalysisChoice::Of({OrbitAnalysisId::Lyapunov, OrbitAnalysisId::Cycles});

// The cycle stays empty here, so a case that also asks for cycles must pass the result through
// WithCycle or expect kNoPeriod.
OrbitAnalysis Exponents(Extended largest, Extended smallest) {
    OrbitAnalysis analysis;
    analysis.lyapunov.largest.value = largest;
    analysis.lyapunov.smallest.value = smallest;
    return analysis;
}

// Only the flag is set: the exponents keep their defaults, and the expected line shows no numbers
// for them.
OrbitAnalysis Diverges() {
    OrbitAnalysis analysis;
    analysis.lyapunov.diverges = true;
    return analysis;
}

// A stable cycle of `period` points at 0,5 with the multipliers -0,5 and 0,25.
OrbitAnalysis WithCycle(OrbitAnalysis analysis, unsigned period) {
    analysis.cycle = TrueCycle{period, std::vector<Extended>(period, 0.5L), {}, Stability::Stable};
    analysis.cycle->multipliers = {Multiplier{-0.5L, 0}, Multiplier{0.25L, 0}};
    return analysis;
}

// No period: the orbit's end passed an unstable 60-cycle with the multipliers -1,8 and 0.
OrbitAnalysis PastAnUnstableCycle() {
    OrbitAnalysis analysis;
    analysis.unstable = TrueCycle{60, std::vector<Extended>(60, 0.5L), {}, Stability::Unstable};
    analysis.unstable->multipliers = {Multiplier{-1.8L, 0}, Multiplier{0, 0}};
    return analysis;
}

OrbitAnalysis Neutral(OrbitAnalysis analysis) {
    analysis.cycle->stability = Stability::Neutral;
    analysis.cycle->multipliers = {Multiplier{1, 0}, Multiplier{1, 0}};
    return analysis;
}

struct NoteCase {
    // Also the suffix of the test's name, so it must be unique in the table and hold only letters,
    // digits or underscores, as GoogleTest requires.
    const char* name;
    AnalysisChoice choice;
    OrbitAnalysis analysis;
    // Empty when there is no verdict to compare with; the lines then carry no note.
    std::optional<Verdict> verdict;
    std::vector<std::string> lines;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the row's name in its
// messages instead of the raw bytes.
void PrintTo(const NoteCase& row, std::ostream* out) {
    *out << row.name;
}

class VerdictNote : public ::testing::TestWithParam<NoteCase> {};

TEST_P(VerdictNote, NamesTheVerdictWhereTheAnalysesContradictIt) {
    const NoteCase& c = GetParam();
    // Whole vectors are compared, so a missing note, an extra line or a changed order fails as
    // well as a wrong word.
    EXPECT_EQ(AnalysisLines(c.choice, c.analysis, c.verdict), c.lines);
}

// These are std::string objects, not literals, so that the rows can join them with +.
const std::string kTwoExponents = "Показатели Ляпунова: λ1 = -0,02, λ2 = -0,03";
const std::string kOrbitDiverges = "Показатели Ляпунова: орбита расходится";
const std::string kNoPeriod = "Истинный период не найден";
// Starts with a comma because the verdict's note, when there is one, goes between the period and
// the multipliers.
const std::string kMultipliers = ", мультипликаторы -0,5 и 0,25, цикл устойчив";
const std::string kOnePoint = "Точки цикла: 0,5";
const std::string kTwoPoints = "Точки цикла: 0,5 0,5";
const std::string kSaysDiverging = " (вердикт: Расходящиеся)";
const std::string kSaysConverging = " (вердикт: Cходящееся к Lim(Xn)=)";

INSTANTIATE_TEST_SUITE_P(
    Verdicts, VerdictNote,
    ::testing::Values(
        // The test equation at (-0,96; -1,93): called diverging, it settles on 0.
        NoteCase{"DivergingOnAStableFixedPoint",
                 kBoth,
                 WithCycle(Exponents(-0.02L, -0.03L), 1),
                 Verdict::Diverging,
                 {kTwoExponents, "Истинный период 1" + kSaysDiverging + kMultipliers, kOnePoint}},
        NoteCase{"LateDivergingButContracting",
                 kExponents,
                 Exponents(-0.02L, -0.03L),
                 Verdict::LateDiverging,
                 {kTwoExponents + kSaysDiverging}},
        // Below the bound with λ1 >= 0 an orbit may still grow slowly: nothing contradicts.
        NoteCase{"LateDivergingAndNotContracting",
                 kExponents,
                 Exponents(0.001L, -0.001L),
                 Verdict::LateDiverging,
                 {"Показатели Ляпунова: λ1 = 0,001, λ2 = -0,001"}},
        NoteCase{"DivergingAndDiverges",
                 kBoth,
                 Diverges(),
                 Verdict::Diverging,
                 {kOrbitDiverges, kNoPeriod}},
        NoteCase{"DivergingWithoutAPeriodKnown",
                 kCycles,
                 OrbitAnalysis{},
                 Verdict::Diverging,
                 {kNoPeriod}},
        NoteCase{"ConvergingButDiverges",
                 kBoth,
                 Diverges(),
                 Verdict::Converging,
                 {kOrbitDiverges, kNoPeriod + kSaysConverging}},
        NoteCase{"ConvergingOnATwoCycle",
                 kCycles,
                 WithCycle({}, 2),
                 Verdict::Converging,
                 {"Истинный период 2" + kSaysConverging + kMultipliers, kTwoPoints}},
        NoteCase{"ConvergingOnAFixedPoint",
                 kCycles,
                 WithCycle({}, 1),
                 Verdict::Converging,
                 {"Истинный период 1" + kMultipliers, kOnePoint}},
        // A limit approached too slowly for the search, or a line of fixed points.
        NoteCase{
            "ConvergingWithoutAPeriod", kCycles, OrbitAnalysis{}, Verdict::Converging, {kNoPeriod}},
        NoteCase{"ChaoticButDiverges",
                 kExponents,
                 Diverges(),
                 Verdict::Chaotic,
                 {kOrbitDiverges + " (вердикт: Хаотическое)"}},
        NoteCase{"ChaoticOnACycle",
                 kCycles,
                 WithCycle({}, 2),
                 Verdict::Chaotic,
                 {"Истинный период 2 (вердикт: Хаотическое)" + kMultipliers, kTwoPoints}},
        // A chaotic orbit's end repeated near an unstable cycle: not its period.
        NoteCase{"UnstableCycleTakenForThePeriod",
                 kCycles,
                 PastAnUnstableCycle(),
                 Verdict::Chaotic,
                 {kNoPeriod + ", рядом неустойчивый цикл периода 60, мультипликаторы -1,8 и 0"}},
        // Every orbit of x(n+1) = -x(n-1) is a 4-cycle with both multipliers 1.
        NoteCase{"NeutralCycleCalledUnstable",
                 kCycles,
                 Neutral(WithCycle({}, 2)),
                 Verdict::Cycle2,
                 {"Истинный период 2, мультипликаторы 1 и 1, цикл нейтральный", kTwoPoints}},
        NoteCase{"ACycleOfAnotherPeriod",
                 kCycles,
                 WithCycle({}, 2),
                 Verdict::Cycle8,
                 {"Истинный период 2 (вердикт: 8-цикл)" + kMultipliers, kTwoPoints}},
        NoteCase{"TheCycleNamed",
                 kBoth,
                 WithCycle(Exponents(-0.02L, -0.03L), 2),
                 Verdict::Cycle2,
                 {kTwoExponents, "Истинный период 2" + kMultipliers, kTwoPoints}},
        NoteCase{"NoVerdict",
                 kBoth,
                 WithCycle(Exponents(-0.02L, -0.03L), 2),
                 std::nullopt,
                 {kTwoExponents, "Истинный период 2" + kMultipliers, kTwoPoints}}),
    [](const auto& row) { return std::string(row.param.name); });

// The logistic 3-cycle's second multiplier comes out as -0; zero parts of complex ones alike.
TEST(AnalysisLines, WriteAZeroMultiplierWithoutASign) {
    OrbitAnalysis analysis = WithCycle({}, 1);
    // Negative zero equals 0 in a comparison but keeps its sign bit, so plain formatting would
    // give "-0".
    analysis.cycle->multipliers = {Multiplier{-0.39L, 0}, Multiplier{-0.0L, -0.0L}};
    // Without exponents the period line comes first, hence index 0.
    EXPECT_EQ(AnalysisLines(kCycles, analysis, std::nullopt)[0],
              "Истинный период 1, мультипликаторы -0,39 и 0, цикл устойчив");
    // A conjugate pair: the sign of the imaginary part becomes the spaced + or − between the
    // parts, and 0,5 follows without its own sign. The − there is a different character from the
    // hyphen in -0,39.
    analysis.cycle->multipliers = {Multiplier{-0.0L, 0.5L}, Multiplier{-0.0L, -0.5L}};
    EXPECT_EQ(AnalysisLines(kCycles, analysis, std::nullopt)[0],
              "Истинный период 1, мультипликаторы 0 + 0,5i и 0 − 0,5i, цикл устойчив");
}

// The CSV wrote "-0" for a zero multiplier, which reads as a negative one.
TEST(AnalysisCells, WroteMinusZeroForAZeroMultiplier) {
    OrbitAnalysis analysis = WithCycle({}, 1);
    analysis.cycle->multipliers = {Multiplier{-0.39L, 0}, Multiplier{-0.0L, -0.0L}};
    EXPECT_EQ(AnalysisCells(kCycles, analysis), ",1,-0.39,0,0,0");
    analysis.cycle->multipliers = {Multiplier{-0.0L, 0.5L}, Multiplier{-0.0L, -0.5L}};
    EXPECT_EQ(AnalysisCells(kCycles, analysis), ",1,0,0.5,0,-0.5");
}

// An unstable cycle has no period's cells: the orbit only passed it.
TEST(AnalysisCells, UnstableCycleWrittenAsThePeriod) {
    EXPECT_EQ(AnalysisCells(kCycles, PastAnUnstableCycle()), ",,,,,");
}

}  // namespace
}  // namespace orbitscope
