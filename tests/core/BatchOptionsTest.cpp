// The batch tool's options: the selectors come from the equation and work-mode tables (every
// entry chosen by its name and by its index, the help listing every name), each option is
// refused with the kinds of work its row does not name, and the manual names every option.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "ThrowsWith.h"
#include "batch/BatchOptionTable.h"
#include "batch/BatchOptions.h"
#include "engine/Equations.h"
#include "engine/Verdict.h"
#include "modes/RunLimits.h"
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

// A --mode given twice chooses by its last value for every rule, not by its first for some.
TEST(BatchOptions, TheLastModeGivenChoosesEverywhere) {
    const BatchOptions attractor =
        ParseBatchOptions({"--mode", "orbit", "--mode", "attractor", "--image", "m.png"});
    EXPECT_EQ(attractor.extra.mode, BatchOnlyMode::Attractor);
    EXPECT_EQ(attractor.inputs.workMode, DefaultFormInputs().workMode);
    const BatchOptions orbit = ParseBatchOptions({"--mode", "attractor", "--mode", "orbit"});
    EXPECT_FALSE(orbit.extra.mode);
    EXPECT_EQ(orbit.inputs.workMode, kParticularSolution);
    EXPECT_THROW_MSG(
        ParseBatchOptions({"--mode", "attractor", "--mode", "region", "--size", "2x2"}), UsageError,
        "--size: только для вида работы attractor");
    EXPECT_THROW_MSG(ParseBatchOptions({"--mode", "region", "--mode", "orbit", "--exact-axes"}),
                     UsageError, "--exact-axes: только для вида работы region");
}

// A branch's length has no default worth a run: the manifolds and their tangency need it given.
TEST(BatchOptions, ManifoldsNeedTheirLength) {
    for (const std::string mode : {"manifolds", "tangency"}) {
        EXPECT_THROW_MSG(ParseBatchOptions({"--mode", mode, "--period", "3"}), UsageError,
                         "--mode " + mode + ": нужен --length");
        const BatchOptions options =
            ParseBatchOptions({"--mode", mode, "--period", "3", "--length", "7"});
        EXPECT_EQ(options.extra.period, 3u);
        EXPECT_EQ(options.extra.branchLength, 7);
    }
}

// --length is a branch's arclength for the saddles, read once the kind of work is known
// wherever --mode stands, and a whole count of steps for the analyses.
struct LengthCase {
    std::vector<std::string> arguments;
    Extended branchLength;  // 0: refused
    std::string message;
};

class LengthPerKindOfWork : public ::testing::TestWithParam<LengthCase> {};

TEST_P(LengthPerKindOfWork, ReadsANumberForTheSaddlesAndACountForTheAnalyses) {
    const LengthCase& c = GetParam();
    if (c.branchLength == 0) {
        EXPECT_THROW_MSG(ParseBatchOptions(c.arguments), UsageError, c.message);
        return;
    }
    const BatchOptions options = ParseBatchOptions(c.arguments);
    EXPECT_EQ(options.extra.branchLength, c.branchLength);
    EXPECT_EQ(options.analyses.length, AnalysisChoice{}.length);
}

const std::string kNotWhole =
    "--length: ожидается целое число от 1 до " + std::to_string(kMostSteps) + ", а задано ";
const std::string kNotPositive = "--length: ожидается число больше нуля, а задано ";

INSTANTIATE_TEST_SUITE_P(
    Cases, LengthPerKindOfWork,
    ::testing::Values(
        LengthCase{{"--mode", "manifolds", "--length", "2,5"}, 2.5L, ""},
        LengthCase{{"--length", "0.25", "--mode", "tangency"}, 0.25L, ""},
        LengthCase{{"--length=1e9", "--mode", "manifolds"}, 1e9L, ""},
        LengthCase{{"--mode", "orbit", "--length", "5", "--mode", "manifolds"}, 5, ""},
        LengthCase{{"--mode", "manifolds", "--length", "0"}, 0, kNotPositive + "\"0\""},
        LengthCase{{"--length", "-1", "--mode", "manifolds"}, 0, kNotPositive + "\"-1\""},
        LengthCase{{"--mode", "tangency", "--length", "inf"}, 0, kNotPositive + "\"inf\""},
        LengthCase{{"--mode", "tangency", "--length", "1e5000"}, 0, kNotPositive + "\"1e5000\""},
        LengthCase{{"--mode", "manifolds", "--length", "два"}, 0, kNotPositive + "\"два\""},
        LengthCase{{"--mode", "manifolds", "--length", "2.5", "--mode", "orbit", "--lyapunov"},
                   0,
                   kNotWhole + "\"2.5\""},
        LengthCase{{"--lyapunov", "--length", "2,5"}, 0, kNotWhole + "\"2,5\""},
        // The first error stays the first reported, whichever reading it is.
        LengthCase{{"--mode", "manifolds", "--length", "0", "--bogus"}, 0, kNotPositive},
        LengthCase{{"--length", "0", "--bogus", "--mode", "manifolds"}, 0, kNotWhole},
        LengthCase{{"--mode", "manifolds", "--length", "1", "--bogus"},
                   0,
                   "неизвестный параметр \"--bogus\""}));

TEST(BatchOptions, TheAnalysesKeepTheirWholeLength) {
    const BatchOptions options = ParseBatchOptions({"--lyapunov", "--length", "300"});
    EXPECT_EQ(options.analyses.length, 300u);
    EXPECT_EQ(options.extra.branchLength, 0);
}

// The density image holds a count and a grey level a pixel: no more of them than a diagram
// has points.
TEST(BatchOptions, DensityImageSizeIsCapped) {
    const BatchOptions options = ParseBatchOptions({"--mode", "attractor", "--size", "2000x2000"});
    EXPECT_EQ(options.extra.imageWidth, 2000u);
    EXPECT_EQ(options.extra.imageHeight, 2000u);
    for (const char* size : {"2000x2001", "1x1000000000", "4000x1000000000"}) {
        EXPECT_THROW_MSG(
            ParseBatchOptions({"--mode", "attractor", "--size", size}), UsageError,
            std::string("--size: не больше 4 000 000 пикселей, а задано \"") + size + "\"")
            << size;
    }
}

// A value each row takes, and the options the kind of work needs besides.
std::vector<std::string> ArgumentsFor(const OptionRow& row, std::string_view mode) {
    std::vector<std::string> arguments{"--mode", std::string(mode), std::string(row.name)};
    if (!row.IsFlag()) arguments.push_back(row.name == "--size" ? "2x2" : "1");
    if (mode == "basins") {
        for (const char* limit : {"--lambda0-to", "--lambda1-to"}) {
            if (row.name != limit) arguments.insert(arguments.end(), {limit, "1"});
        }
    }
    return arguments;
}

TEST(BatchOptions, EachOptionIsRefusedWithTheKindsOfWorkItsRowLeavesOut) {
    std::vector<std::string_view> modes;
    for (const WorkModeEntry& mode : kWorkModes) modes.push_back(mode.batchName);
    for (const BatchOnlyModeEntry& mode : kBatchOnlyModes) modes.push_back(mode.batchName);
    for (const OptionRow& row : OptionRows()) {
        if (row.name == "--mode" || row.name == "--replay") continue;
        for (std::size_t mode = 0; mode < modes.size(); ++mode) {
            std::string message;
            try {
                ParseBatchOptions(ArgumentsFor(row, modes[mode]));
            } catch (const UsageError& error) {
                message = error.what();
            }
            const bool refused = message.starts_with(std::string(row.name) + ": только для вид");
            EXPECT_EQ(refused, !row.modes.Has(static_cast<int>(mode)))
                << row.name << " with " << modes[mode] << ": " << message;
            if (refused) {
                EXPECT_TRUE(message.ends_with(ModeNames(row.modes))) << message;
            }
        }
    }
}

// The option names the manual's OPTIONS section gives its entries: the words set in bold or
// bold italics on the line after .TP or .TQ that begin with a dash.
std::set<std::string> ManualOptions() {
    std::ifstream manual(ORBITSCOPE_BATCH_MANUAL);
    std::set<std::string> names;
    bool entry = false;
    for (std::string line; std::getline(manual, line);) {
        if (entry && line.starts_with(".B")) {
            std::istringstream words(line.substr(line.find(' ') + 1));
            for (std::string word; words >> word;) {
                if (!word.starts_with("\\-")) continue;
                std::string name;
                for (std::size_t i = 0; i < word.size(); ++i) {
                    if (word.compare(i, 2, "\\-") == 0) ++i;
                    name += word[i];
                }
                names.insert(name);
            }
        }
        entry = line == ".TP" || line == ".TQ";
    }
    return names;
}

TEST(BatchOptions, ManualNamesEveryOptionAndNoOther) {
    std::set<std::string> options;
    for (const OptionRow& row : OptionRows()) {
        options.emplace(row.name);
        if (!row.alias.empty()) options.emplace(row.alias);
    }
    EXPECT_EQ(ManualOptions(), options);
}

}  // namespace
}  // namespace orbitscope
