// The batch tool's --certify end to end: the proved column after the cycles' and the regime's,
// the same CSV without it less that column and the same proofs without the cycles, the period
// map's counts of proved cells and their replay, and the results line of one orbit.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "BatchProcess.h"
#include "output/PeriodMapPng.h"
#include "output/Provenance.h"

namespace orbitscope {
namespace {

// The logistic cascade on control equation 1 (14 × 13 cells): fixed points, doublings, windows
// and chaos.
constexpr const char* kCascade =
    "--equation control1 --a1 -1,2 --a1-to -0,5 --a2 3,3 --a2-to 3,9 --step 0,05 "
    "--lambda0 0,2 --lambda1 0,2";

std::vector<std::string> Lines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::string TextOf(const PngTexts& texts, const std::string& key) {
    for (const auto& [name, value] : texts) {
        if (name == key) return value;
    }
    return "(none)";
}

std::string Encoded(const PeriodMap& map, const PngTexts& texts) {
    std::ostringstream out;
    WriteTruePeriodPng(out, map.raster.columns, map.raster.rows,
                       reinterpret_cast<const std::uint8_t*>(map.raster.cells.data()), texts);
    return out.str();
}

// A cell is proved attracting only with both multipliers inside the circle, and never without a
// period; the map's texts count the cells the CSV proves; without --certify the CSV is the same
// less its last column, and --certify alone proves the same cells.
TEST(BatchCertify, ProvedColumnAgreesWithTheCyclesAndTheMapCountsIt) {
    const std::string points = testing::OwnPath("certified.csv"),
                      plain = testing::OwnPath("plain.csv");
    const std::string image = testing::OwnPath("certified.png");
    ASSERT_EQ(testing::RunBatch(std::string(kCascade) + " --cycles --regime --certify --points " +
                                points + " --period-image " + image + " --threads 3")
                  .status,
              0);
    ASSERT_EQ(
        testing::RunBatch(std::string(kCascade) + " --cycles --regime --points " + plain).status,
        0);
    const std::vector<std::string> certified = Lines(points), uncertified = Lines(plain);
    ASSERT_EQ(certified.size(), uncertified.size());
    EXPECT_EQ(certified[0], uncertified[0] + ",proved");
    std::uint64_t periodic = 0, proved = 0;
    for (std::size_t i = 1; i < certified.size(); ++i) {
        const std::string& line = certified[i];
        EXPECT_EQ(line.substr(0, line.rfind(',')), uncertified[i]);
        const std::vector<std::string> fields = testing::CsvFields(line);
        ASSERT_EQ(fields.size(), 12u) << line;
        const std::string& proof = fields[11];
        if (fields[4].empty()) {
            EXPECT_EQ(proof, "") << line;
            continue;
        }
        ++periodic;
        if (proof.empty()) continue;
        ++proved;
        EXPECT_EQ(proof, "attracting") << line;  // the search keeps only stable cycles
        EXPECT_LT(std::hypot(std::stod(fields[5]), std::stod(fields[6])), 1) << line;
        EXPECT_EQ(fields[9], "cycle") << line;
    }
    EXPECT_GT(proved, 40u);
    const std::string alone = testing::OwnPath("alone.csv");
    ASSERT_EQ(testing::RunBatch(std::string(kCascade) + " --certify --points " + alone).status, 0);
    const std::vector<std::string> proofsAlone = Lines(alone);
    ASSERT_EQ(proofsAlone.size(), certified.size());
    for (std::size_t i = 0; i < certified.size(); ++i) {
        const std::vector<std::string> full = testing::CsvFields(certified[i]);
        const std::vector<std::string> fields = testing::CsvFields(proofsAlone[i]);
        ASSERT_EQ(fields.size(), 5u) << proofsAlone[i];
        EXPECT_EQ(fields[4], full[11]) << proofsAlone[i];
    }
    const PeriodMap map = ReadPeriodMapPng(testing::Slurp(image)).value();
    EXPECT_EQ(TextOf(map.texts, "orbitscope periodic-cells"), std::to_string(periodic));
    EXPECT_EQ(TextOf(map.texts, "orbitscope proved-cells"), std::to_string(proved));

    // The same map without --certify keeps no proofs, and the same periods.
    const std::string bare = testing::OwnPath("bare.png");
    ASSERT_EQ(testing::RunBatch(std::string(kCascade) + " --period-image " + bare).status, 0);
    const PeriodMap uncertifiedMap = ReadPeriodMapPng(testing::Slurp(bare)).value();
    EXPECT_EQ(TextOf(uncertifiedMap.texts, "orbitscope proved-cells"), "(none)");
    EXPECT_TRUE(uncertifiedMap.raster.cells == map.raster.cells);
}

// The replay proves the cells again: the same proofs match, other counts or another hash of
// them differ, and counts no run could write are refused.
TEST(BatchCertify, ReplayChecksTheProofs) {
    const std::string image = testing::OwnPath("proved.png");
    ASSERT_EQ(
        testing::RunBatch(std::string(kCascade) + " --certify --period-image " + image).status, 0);
    const testing::Ran same = testing::RunBatch("--replay " + image + " --threads 2");
    EXPECT_EQ(same.status, 0) << same.out;
    EXPECT_EQ(same.out, "orbitscope-batch: совпадает\n");

    const PeriodMap map = ReadPeriodMapPng(testing::Slurp(image)).value();
    const std::uint64_t proved = std::stoull(TextOf(map.texts, "orbitscope proved-cells"));
    const std::string edited = testing::OwnPath("edited.png");
    const struct {
        const char* key;
        std::string text;
        int status;
        std::string says;
    } cases[] = {
        {"orbitscope proved-cells", std::to_string(proved - 1), 1,
         "не совпадает: периоды те же, но доказано " + std::to_string(proved) + " из"},
        {"orbitscope proof-sha256", std::string(64, 'a'), 1, "но доказаны другие клетки"},
        {"orbitscope proved-cells", "999999", 2, "\"orbitscope proved-cells\" = 999999, а бывает"},
        {"orbitscope proof-sha256", "abc", 2, "испорчена сумма SHA-256 \"abc\""},
    };
    for (const auto& c : cases) {
        std::ofstream(edited, std::ios::binary)
            << Encoded(map, testing::WithText(map.texts, c.key, c.text));
        const testing::Ran ran = testing::RunBatch("--replay " + edited);
        EXPECT_EQ(ran.status, c.status) << c.key << " " << c.text << ": " << ran.out;
        EXPECT_NE(ran.out.find(c.says), std::string::npos) << ran.out;
    }
}

TEST(BatchCertify, OrbitResultsSayWhatIsProved) {
    const std::string results = testing::OwnPath("orbit.txt");
    ASSERT_EQ(
        testing::RunBatch("--mode orbit --equation control1 --a1 -3,2 --a2 3,2 --cycles --certify "
                          "--results " +
                          results)
            .status,
        0);
    const std::vector<std::string> lines = Lines(results);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(),
              "период 2 доказан: единственный в [0,51304450953263 ± 2,22044604925031E-16], "
              "притягивающий");
    ASSERT_EQ(
        testing::RunBatch("--mode orbit --equation control1 --a1 -3,5 --a2 3,5 --regime --certify "
                          "--results " +
                          results)
            .status,
        0);
    const std::vector<std::string> regime = Lines(results);
    ASSERT_GE(regime.size(), 2u);
    EXPECT_EQ(regime[regime.size() - 2], "Режим: цикл, период 4");
    EXPECT_TRUE(regime.back().starts_with("период 4 доказан: единственный в [")) << regime.back();
    EXPECT_TRUE(regime.back().ends_with("], притягивающий")) << regime.back();
}

}  // namespace
}  // namespace orbitscope
