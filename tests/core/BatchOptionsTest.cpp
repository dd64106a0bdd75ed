// The batch tool's selector options come from the equation and work-mode tables: every entry
// is chosen by its name and by its index, and the help lists every name.
#include <gtest/gtest.h>

#include "ThrowsWith.h"
#include "batch/BatchOptions.h"
#include "engine/Equations.h"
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
                     "expected 0-" + std::to_string(kEquationCount - 1) + " or test, control1");
}

TEST(BatchOptions, EveryWorkModeByNameAndIndex) {
    for (int k = 0; k < kWorkModeCount; ++k) {
        const std::string name(kWorkModes[static_cast<std::size_t>(k)].batchName);
        EXPECT_EQ(ParseBatchOptions({"--mode", name}).inputs.workMode, k) << name;
        EXPECT_EQ(ParseBatchOptions({"--mode", std::to_string(k)}).inputs.workMode, k);
        EXPECT_NE(BatchUsage().find(name), std::string::npos) << name;
    }
    EXPECT_THROW_MSG(ParseBatchOptions({"--mode", "-1"}), UsageError,
                     "expected 0-" + std::to_string(kWorkModeCount - 1) + " or region, orbit");
}

}  // namespace
}  // namespace orbitscope
