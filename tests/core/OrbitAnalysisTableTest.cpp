// The table of analyses beside the verdict: each entry's option chooses it and nothing else,
// its cells fill its columns whatever the analysis found, and a region's CSV holds the columns
// of the chosen entries in the table's order.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "batch/BatchOptionTable.h"
#include "batch/BatchOptions.h"
#include "output/AnalysisText.h"

namespace orbitscope {
namespace {

std::vector<std::string> ChoosingArguments(const OrbitAnalysisEntry& entry) {
    const OptionRow* row = OptionNamed(entry.flag);
    if (row == nullptr) return {};
    std::vector<std::string> arguments{"--mode", "region", entry.flag};
    if (!row->IsFlag()) arguments.emplace_back("2");
    return arguments;
}

TEST(OrbitAnalysisTable, EachEntryIsChosenByItsOwnOptionAlone) {
    for (const OrbitAnalysisEntry& entry : kOrbitAnalyses) {
        ASSERT_NE(OptionNamed(entry.flag), nullptr) << entry.flag;
        const AnalysisChoice choice = ParseBatchOptions(ChoosingArguments(entry)).analyses;
        for (const OrbitAnalysisEntry& other : kOrbitAnalyses) {
            EXPECT_EQ(choice.Has(other.id), &other == &entry) << entry.flag << ", " << other.flag;
        }
        EXPECT_EQ(AnalysisHeader(choice), entry.columns);
    }
}

// Analyses as the engine leaves them: nothing found, a diverging orbit, and one with every
// value there, the longest numbers a double's text can have.
std::vector<OrbitAnalysis> Found() {
    OrbitAnalysis nothing;
    OrbitAnalysis diverging;
    diverging.lyapunov.diverges = true;
    diverging.regime = OrbitRegime{};
    diverging.regime->regime = Regime::Diverging;
    OrbitAnalysis full;
    const Extended longest = -1.2345678901234567e-300L;
    full.lyapunov.largest.value = longest;
    full.lyapunov.smallest.minusInfinity = true;
    full.cycle = TrueCycle{250, {}, {}, Stability::Stable};
    full.cycle->multipliers = {Multiplier{longest, longest}, Multiplier{longest, -longest}};
    full.regime = OrbitRegime{};
    full.regime->regime = Regime::Quasiperiodic;
    full.regime->rotation = longest;
    full.attractors = 10000;
    full.proof = CycleProof{};
    full.proof->claimed = full.proof->period = 250;
    full.proof->stability = ProvedStability::Attracting;
    OrbitAnalysis unproved;
    unproved.proof = CycleProof{};
    unproved.proof->claimed = 7;
    unproved.proof->gap = ProofGap::NotContracted;
    return {nothing, diverging, full, unproved};
}

TEST(OrbitAnalysisTable, CellsFillTheColumnsWithinTheirLongest) {
    for (const OrbitAnalysisEntry& entry : kOrbitAnalyses) {
        const std::string columns = entry.columns;
        for (const OrbitAnalysis& analysis : Found()) {
            std::string cells;
            entry.cells(analysis, cells);
            EXPECT_EQ(std::ranges::count(cells, ','), std::ranges::count(columns, ','))
                << entry.flag << ": " << cells;
            EXPECT_EQ(cells.front(), ',') << entry.flag;
            EXPECT_LE(cells.size(), entry.longestCells) << entry.flag << ": " << cells;
        }
    }
}

TEST(OrbitAnalysisTable, ColumnsAndCellsFollowTheTableOrder) {
    const AnalysisChoice all =
        AnalysisChoice::Of({OrbitAnalysisId::Proof, OrbitAnalysisId::Attractors,
                            OrbitAnalysisId::Regime, OrbitAnalysisId::Lyapunov});
    EXPECT_EQ(AnalysisHeader(all), ",lambda1,lambda2,regime,rotation,attractors,proved");
    const OrbitAnalysis full = Found()[2];
    EXPECT_EQ(
        AnalysisCells(all, full),
        ",-1.2345678901234568e-300,-inf,quasiperiodic,-1.2345678901234568e-300,10000,attracting");
}

}  // namespace
}  // namespace orbitscope
