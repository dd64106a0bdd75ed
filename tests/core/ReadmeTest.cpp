// The window's manual's colour table against the verdict table: each verdict's results line
// stands in a row with its plot colour; the README, the performance notes and the batch tool's
// manual give the caps the code enforces and how often a long orbit looks at the stop.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "MarkdownTable.h"
#include "engine/Verdict.h"
#include "modes/AttractorDiagram.h"
#include "modes/MultistabilityMap.h"
#include "modes/RunningSum.h"
#include "platform/StopPoll.h"

namespace orbitscope {
namespace {

const std::map<TColor, std::string> kColourNames{
    {clRed, "red"},     {clWhite, "white"}, {clBlack, "black"},
    {clAqua, "aqua"},   {clBlue, "blue"},   {clSilver, "silver"},
    {clGreen, "green"}, {clLime, "lime"},   {clYellow, "yellow"}};

using testing::TableRows;

TEST(Readme, ColourTableGivesEachVerdictItsColourAndLine) {
    const auto rows = TableRows(ORBITSCOPE_WINDOW_MANUAL, "Colours of the verdicts");
    for (int v = 0; v < kVerdictCount; ++v) {
        const VerdictInfo& info = InfoOf(static_cast<Verdict>(v));
        bool found = false;
        for (const auto& row : rows) {
            ASSERT_EQ(row.size(), 3u);
            if (!row[2].starts_with(info.text)) continue;
            found = true;
            EXPECT_EQ(row[0], kColourNames.at(info.colour)) << info.member;
        }
        EXPECT_TRUE(found) << info.member << " has no row";
    }
}

std::string TextOf(const char* path) {
    std::ifstream file(path);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// 1000000 as the English documents write it, 1,000,000, or as the Russian manual does, with
// spaces that do not break a line, 1\~000\~000 (a number of four digits ungrouped).
std::string Grouped(std::uint64_t n, bool russian) {
    std::string digits = std::to_string(n);
    if (russian && digits.size() <= 4) return digits;
    for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3) {
        digits.insert(static_cast<std::size_t>(i), russian ? "\\~" : ",");
    }
    return digits;
}

// The caps as a document says them, in its language.
std::vector<std::string> CapPhrases(bool russian) {
    const std::string cells = Grouped(kMaxScanCells, russian);
    const std::string points = Grouped(kMaxRunPoints, russian);
    const std::string side = std::to_string(kMaxLatticeSide);
    const std::string poll = Grouped(kStepsPerStopPoll, russian);
    if (russian) {
        return {cells + " ячеек", points + " точек", points + " пикселей", "K не больше " + side,
                "каждые " + poll + " шагов"};
    }
    // The density image's pixels are capped as a diagram's points are.
    return {cells + " cells", points + " points", points + " pixels", "K is at most " + side,
            "every " + poll + " steps"};
}

TEST(Readme, DocumentsStateTheCapsTheCodeEnforces) {
    const std::pair<const char*, bool> documents[] = {{ORBITSCOPE_README, false},
                                                      {ORBITSCOPE_PERFORMANCE, false},
                                                      {ORBITSCOPE_BATCH_MANUAL, true}};
    for (const auto& [path, russian] : documents) {
        const std::string text = TextOf(path);
        ASSERT_FALSE(text.empty()) << path;
        for (const std::string& phrase : CapPhrases(russian)) {
            EXPECT_NE(text.find(phrase), std::string::npos) << path << ": " << phrase;
        }
    }
}

}  // namespace
}  // namespace orbitscope
