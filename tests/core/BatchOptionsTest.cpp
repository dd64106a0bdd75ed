// The batch tool's selector options come from the equation and work-mode tables: every entry
// is chosen by its name and by its index, and the help lists every name.
#include <gtest/gtest.h>

#include "ThrowsWith.h"
#include "batch/BatchOptions.h"
#include "engine/Equations.h"
#include "engine/Verdict.h"
#include "modes/WorkModes.h"

namespace orbitscope {
namespace {

TEST(BatchOptions, EveryEquationByNameAndIndex) {
    for (int k = 0; k < kEquationCount; ++k) {
        const std::string name(kEquations[static_cast<std::size_t>(k)].batchName);
        EXPECT_EQ(ParseBatchOptions({"--equation", name}).inputs.equation, k) << name;
        EXPECT_EQ(ParseBatchOptions({"--equation=" + std::to_string(k)}).inputs.equation, k);
        EXPECT_NE(BatchUsage().find(name), std::string::npos) << name;
    }
    EXPECT_THROW_MSG(ParseBatchOptions({"--equation", std::to_string(kEquationCount)}), UsageError,
                     "ожидается 0-" + std::to_string(kEquationCount - 1) + " или test, control1");
}

TEST(BatchOptions, EveryWorkModeByNameAndIndex) {
    for (int k = 0; k < kWorkModeCount; ++k) {
        const std::string name(kWorkModes[static_cast<std::size_t>(k)].batchName);
        EXPECT_EQ(ParseBatchOptions({"--mode", name}).inputs.workMode, k) << name;
        EXPECT_EQ(ParseBatchOptions({"--mode", std::to_string(k)}).inputs.workMode, k);
        EXPECT_NE(BatchUsage().find(name), std::string::npos) << name;
    }
    EXPECT_THROW_MSG(ParseBatchOptions({"--mode", "-1"}), UsageError,
                     "ожидается 0-" + std::to_string(kWorkModeCount - 1) + " или region, orbit");
}

// The help says which option gives each parameter of each mode; the diagrams take theirs
// from the other parameter's box.
TEST(BatchOptions, HelpSaysWhereEachModeTakesItsParameters) {
    const std::string help = BatchUsage();
    for (const char* line : {"  region       a1 от --a1 до --a1-to с шагом --step; a2 от --a2 до "
                             "--a2-to с шагом --step\n",
                             "  orbit        a1 = --a1; a2 = --a2\n",
                             "  bifurcation  a1 = --a2; a2 от --a2 до --a2-to с шагом --step\n",
                             "  poincare     a1 = --a2; a2 = --a1\n"}) {
        EXPECT_NE(help.find(line), std::string::npos) << line;
    }
}

TEST(BatchOptions, HelpGivesEveryVerdictsColour) {
    const std::string help = BatchUsage();
    for (int k = 0; k < kVerdictCount; ++k) {
        const VerdictInfo& info = InfoOf(static_cast<Verdict>(k));
        const std::array<char, 7> colour = HexOf(info.colour);
        const std::string line =
            std::string(colour.begin(), colour.end()) + "  " + std::string(info.member);
        EXPECT_NE(help.find(line), std::string::npos) << line;
    }
    EXPECT_NE(help.find("#C0C0C0  LateDiverging  Расходящиеся\n"), std::string::npos);
}

}  // namespace
}  // namespace orbitscope
