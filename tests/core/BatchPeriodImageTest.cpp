// The batch tool's true-period and regime maps and bifurcation curves end to end: single cells of
// the logistic line, the CSV's period column beside the map, the same bytes on any thread count,
// its replay and the files a replay refuses, and the options' rules.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "BatchProcess.h"
#include "output/PeriodMapPng.h"
#include "output/Provenance.h"

namespace orbitscope {
namespace {

using testing::CsvFields;
using testing::OwnPath;
using testing::Ran;
using testing::RunBatch;
using testing::Slurp;
using testing::WithText;

// The map's codes as bytes, grid order.
std::vector<std::uint8_t> CodesOf(const std::string& path) {
    // EXPECT rather than ASSERT, since ASSERT_* returns void and cannot stand in a function with a
    // result. An unreadable file therefore gives an empty vector, and a caller must check the size
    // before it indexes.
    const std::optional<PeriodMap> map = ReadPeriodMapPng(Slurp(path));
    EXPECT_TRUE(map.has_value()) << path;
    if (!map) return {};
    EXPECT_EQ(map->kind, MapKind::TruePeriods);
    // The cells are viewed as bytes and counted by size(), which holds while a cell takes one
    // byte.
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(map->raster.cells.data());
    return {bytes, bytes + map->raster.cells.size()};
}

// One point of the plane and the code its map cell must hold: the period itself, 0 for an orbit
// with no period found, 254 for a diverging one. The coordinates stay text so that they reach the
// command line exactly as written here.
struct CellCase {
    const char* equation;
    const char* a1;
    const char* a2;
    int code;
};

// The one cell (a1, a2) of a grid of step 1 whose ranges end 0,5 past it.
std::string OneCell(const CellCase& c) {
    // Half a step past the start leaves one value on the axis: "3.5" ends at 4.000000, and the
    // next value, 4.5, is already outside. The same holds below zero: "-1" ends at -0.500000,
    // short of 0.
    const auto past = [](const char* value) {
        return std::to_string(std::stod(value) + 0.5);  // the C locale's point is read too
    };
    return std::string("--equation ") + c.equation + " --a1 " + c.a1 + " --a1-to " + past(c.a1) +
           " --a2 " + c.a2 + " --a2-to " + past(c.a2) + " --step 1 --lambda0 0,2 --lambda1 0,2";
}

// Each case is a separate run that writes its map over the last one, so the exit status is
// asserted before the image is read; after a failed run the previous case's picture could still be
// there.
TEST(BatchPeriodImage, SingleCellsHaveTheirTruePeriods) {
    const std::string image = OwnPath("cell.png");
    for (const CellCase& c :
         {CellCase{"control1", "-1", "3.2", 2}, CellCase{"control1", "-1", "3.5", 4},
          CellCase{"control1", "-1", "3.835", 3}, CellCase{"control1", "-1", "3.9", 0},
          CellCase{"control1", "-1", "4.5", 254},
          // Slow approach: one look after the transient does not close it.
          CellCase{"control1", "-1", "3.849", 12}, CellCase{"test", "-0.25", "0.5", 1}}) {
        const Ran ran = RunBatch(OneCell(c) + " --period-image " + image);
        ASSERT_EQ(ran.status, 0) << ran.out;
        EXPECT_EQ(ran.out, "");  // no CSV without --points
        const std::vector<std::uint8_t> codes = CodesOf(image);
        // Guards codes[0] below: CodesOf gives an empty vector for a file it cannot read.
        ASSERT_EQ(codes.size(), 1u) << c.a2;
        // int{} makes a failure print the code as a number and not as a character.
        EXPECT_EQ(int{codes[0]}, c.code) << c.equation << " " << c.a1 << " " << c.a2;
    }
}

// The cascade of control equation 1 in 14 × 13 cells: the running sums of 0,05 reach 3,9 just
// below it.
constexpr const char* kCascade =
    "--equation control1 --a1 -1,2 --a1-to -0,5 --a2 3,3 --a2-to 3,9 --step 0,05 "
    "--lambda0 0,2 --lambda1 0,2";

// Matches CSV rows to map cells by their coordinates, then makes the map again with other options
// and threads and compares the files byte for byte.
TEST(BatchPeriodImage, CyclesColumnIsTheMapsPeriodAndAnyThreadCountTheSameBytes) {
    const std::string image = OwnPath("cascade.png"), points = OwnPath("cascade.csv");
    const Ran ran = RunBatch(std::string(kCascade) + " --cycles --max-period 100 --points " +
                             points + " --period-image " + image + " --threads 1");
    ASSERT_EQ(ran.status, 0) << ran.out;
    const std::vector<std::uint8_t> codes = CodesOf(image);
    // Fixes the width that the index below relies on: 14 values of a1 from -1,2 to about -0,55,
    // and 13 of a2.
    ASSERT_EQ(codes.size(), 14u * 13u);
    std::ifstream csv(points);
    std::string line;
    std::getline(csv, line);
    // Column 4 is read as the period in every row below, so a moved column stops the test here.
    ASSERT_EQ(CsvFields(line)[4], "period");
    std::size_t rows = 0, periodic = 0;
    for (; std::getline(csv, line); ++rows) {
        const std::vector<std::string> fields = CsvFields(line);
        const double x = std::stod(fields[0]), y = std::stod(fields[1]);
        // The grid is made by running sums, so a coordinate may lie slightly off its multiple of
        // 0,05 and is rounded to the nearest index. For x = -1,1 and y = 3,4 both indices are 2,
        // and the cell is 2 · 14 + 2 = 30. The codes run along a1 first, then up a2; at() throws
        // if an index falls outside the map.
        const auto column = static_cast<std::size_t>(std::lround((x + 1.2) / 0.05));
        const auto row = static_cast<std::size_t>(std::lround((y - 3.3) / 0.05));
        const std::uint8_t code = codes.at((row * 14) + column);
        // The column is empty both for an orbit without a period and for one that diverges; the
        // map tells them apart as 0 and 254, so either code agrees with an empty field.
        if (fields[4].empty()) {
            EXPECT_TRUE(code == 0 || code == 254) << line << " map " << int{code};
        } else {
            EXPECT_EQ(std::stoi(fields[4]), int{code}) << line;
            ++periodic;
        }
    }
    EXPECT_EQ(rows, codes.size());
    // Both kinds of cell are compared: cycles, and orbits that have none or diverge.
    EXPECT_GT(periodic, 40u);
    // Of the 182 cells, 41 to 141 must be periodic, so neither branch above can go nearly unused
    // while the test passes.
    EXPECT_LT(periodic, rows - 40);

    const std::string spread = OwnPath("spread.png");
    // This run also leaves out --cycles and --points, so the comparison shows that neither they
    // nor the thread count change the picture.
    ASSERT_EQ(RunBatch(std::string(kCascade) + " --max-period 100 --period-image " + spread +
                       " --threads 5")
                  .status,
              0);
    // Whole files are compared, stored texts included. EXPECT_TRUE on == keeps a failure from
    // printing the PNG's bytes.
    EXPECT_TRUE(Slurp(spread) == Slurp(image));
}

// Replaces whatever the file held. The temporary stream is closed at the end of the statement, so
// the bytes are written out before a batch run opens the file; binary mode keeps line-end
// translation from altering the PNG.
void Put(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Edited maps go through the program's own writer, so the PNG stays well formed and a replay has
// only its codes and texts to object to. The writer gets a bare pointer: map.codes must hold
// columns × rows codes.
std::string Encoded(const TruePeriodMap& map, const PngTexts& texts) {
    std::ostringstream out;
    WriteTruePeriodPng(out, map.columns, map.rows, map.codes.data(), texts);
    return out.str();
}

// Nothing here checks that the number of codes is columns × rows; the caller must pass a matching
// vector.
TruePeriodMap MapOfCodes(std::uint64_t columns, std::uint64_t rows,
                         const std::vector<std::uint8_t>& codes) {
    TruePeriodMap map;
    map.columns = columns;
    map.rows = rows;
    map.codes.assign(codes.begin(), codes.end());
    return map;
}

// Covers two of the replay's exit statuses: 0 when the map comes out the same, 1 when it differs.
// Status 2, for a file the replay refuses, is tested separately below.
TEST(BatchPeriodImage, ReplaySaysWhetherTheMapIsMadeAgain) {
    const std::string image = OwnPath("made.png");
    ASSERT_EQ(RunBatch(std::string(kCascade) + " --period-image " + image).status, 0);
    const Ran same = RunBatch("--replay " + image + " --threads 3");
    EXPECT_EQ(same.status, 0) << same.out;
    EXPECT_EQ(same.out, "orbitscope-batch: совпадает\n");

    const PeriodMap read = ReadPeriodMapPng(Slurp(image)).value();
    std::vector<std::uint8_t> codes = CodesOf(image);
    const std::string edited = OwnPath("edited.png");
    // A cell's period changed and the hash stored again: the replay names the cell.
    codes[0] = codes[0] == 7 ? 9 : 7;
    // The digest covers the codes alone, one byte a cell in grid order. It is taken after the
    // change, so the edited file agrees with itself and the difference can come only from the
    // rerun.
    const std::string hash = Sha256Hex(codes.data(), codes.size());
    Put(edited,
        Encoded(MapOfCodes(14, 13, codes), WithText(read.texts, "orbitscope raster-sha256", hash)));
    const Ran differs = RunBatch("--replay " + edited);
    EXPECT_EQ(differs.status, 1) << differs.out;
    // Cell 0 of the grid order is the bottom left one, and the message counts from one: column 1,
    // row 1 from the bottom.
    EXPECT_NE(differs.out.find("первая другая клетка — столбец 1, строка 1 снизу"),
              std::string::npos)
        << differs.out;
    EXPECT_NE(differs.out.find("в рисунке период " + std::to_string(codes[0])), std::string::npos)
        << differs.out;

    // Without the budget the slow cells lose their periods: the stored search is the one rerun.
    const std::string once = OwnPath("once.png");
    ASSERT_EQ(RunBatch(std::string(kCascade) + " --period-budget 0 --period-image " + once).status,
              0);
    // The codes were found with a budget of 0 while the text now claims 20000. Replay searches
    // with the stored budget, finds periods that the codes lack, and reports a difference.
    Put(edited, Encoded(MapOfCodes(14, 13, CodesOf(once)),
                        WithText(ReadPeriodMapPng(Slurp(once)).value().texts,
                                 "orbitscope period-budget", "20000")));
    EXPECT_EQ(RunBatch("--replay " + edited).status, 1);
    // The unedited file is the control: its stored budget of 0 makes the same map again, which a
    // replay with some fixed budget of its own would not.
    EXPECT_EQ(RunBatch("--replay " + once).status, 0);
}

// make turns a good map into the bytes of a file to be refused, and says is a part of the message
// that must explain the refusal. std::function lets lambdas with and without captures share one
// table.
struct RefusedCase {
    const char* what;
    std::function<std::string(const PeriodMap&)> make;
    const char* says;
};

// One good map is computed once, and each case spoils a single thing in it, so the message
// expected is tied to that change.
TEST(BatchPeriodImage, ReplayRefusesWhatIsNotATruePeriodMap) {
    const std::string image = OwnPath("map.png");
    ASSERT_EQ(RunBatch(std::string(kCascade) + " --period-image " + image).status, 0);
    const PeriodMap map = ReadPeriodMapPng(Slurp(image)).value();
    // Gives the good map's codes back unchanged, for the cases that alter only the texts. It
    // refers to map, which outlives the table below.
    const auto codes = [&map] {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(map.raster.cells.data());
        return MapOfCodes(14, 13, {bytes, bytes + map.raster.cells.size()});
    };
    const std::vector<RefusedCase> cases{
        {"a search over a verdict palette",
         [](const PeriodMap& m) {
             std::ostringstream out;
             // Verdict cells, all 0, written with the true-period map's texts: the palette and the
             // texts now name different kinds of map.
             WritePeriodMapPng(out, VerdictRaster{14, 13, VerdictRaster::Cells(14 * 13, 0)},
                               m.texts);
             return out.str();
         },
         "палитра рисунка — карты вердиктов, а его текст — карты истинных периодов"},
        {"the period palette without a search",
         [&codes](const PeriodMap& m) {
             // A copy, because m is the one map that all the cases start from.
             PngTexts texts = m.texts;
             std::erase_if(texts, [](const auto& t) { return t.first == "orbitscope max-period"; });
             return Encoded(codes(), texts);
         },
         "нет \"orbitscope max-period\""},
        {"a longest period past 250",
         [&codes](const PeriodMap& m) {
             // One past the longest period, so the message gives the allowed range; the budget of
             // -1 in the next case does not read as a count at all and gets a different message.
             return Encoded(codes(), WithText(m.texts, "orbitscope max-period", "251"));
         },
         "\"orbitscope max-period\" = 251, а бывает от 1 до 250"},
        {"a budget that is no count",
         [&codes](const PeriodMap& m) {
             return Encoded(codes(), WithText(m.texts, "orbitscope period-budget", "-1"));
         },
         "испорчено"},
        {"a code that is no period",
         [](const PeriodMap& m) {
             // 251 lies above the longest period, 250, and below 254, the code for divergence. The
             // texts are left as they were, so the refusal must name the palette index.
             return Encoded(MapOfCodes(14, 13, std::vector<std::uint8_t>(14 * 13, 251)), m.texts);
         },
         "индексом палитры 251"},
    };
    const std::string hostile = OwnPath("hostile.png");
    for (const RefusedCase& c : cases) {
        Put(hostile, c.make(map));
        const Ran ran = RunBatch("--replay " + hostile);
        EXPECT_EQ(ran.status, 2) << c.what << ": " << ran.out;
        EXPECT_NE(ran.out.find(c.says), std::string::npos) << c.what << ": " << ran.out;
    }
}

// A stored text's key, the value put in its place, and a part of the refusal expected.
struct StoredCountCase {
    const char* key;
    const char* value;
    const char* says;
};

// GoogleTest finds this by argument-dependent lookup and names a failing case by its key and value
// instead of dumping the struct's bytes.
void PrintTo(const StoredCountCase& row, std::ostream* out) {
    *out << row.key << " = " << row.value;
}

class StoredCountsOverTheLimits : public ::testing::TestWithParam<StoredCountCase> {};

// A map's texts once took counts up to 2^32 - 1 that the options refuse above 10^9: a replay
// asked for what no run may, and a length of 1 that the regime search refuses only later.
TEST_P(StoredCountsOverTheLimits, AreRefusedAsTheOptionsRefuseThem) {
    // Makes a small regime map, writes it again with one text changed and replays it. A regime map
    // serves because it stores all the keys tried here, the search length among them.
    const StoredCountCase& c = GetParam();
    const std::string image = OwnPath("regimes.png");
    ASSERT_EQ(RunBatch("--equation test --a1 -1 --a1-to -0,9 --a2 1 --a2-to 1,1 --step 0,1 "
                       "--regime-image " +
                       image)
                  .status,
              0);
    const PeriodMap map = ReadPeriodMapPng(Slurp(image)).value();
    PngTexts texts = map.texts;
    // Replaces a key that is present and adds none. Were the key missing, the file would stay a
    // good map, its replay would succeed, and the status check below would fail.
    for (auto& [key, text] : texts) {
        if (key == c.key) text = c.value;
    }
    std::ostringstream out;
    WriteRegimePng(out, map.raster.columns, map.raster.rows,
                   reinterpret_cast<const std::uint8_t*>(map.raster.cells.data()), texts);
    const std::string hostile = OwnPath("hostile.png");
    std::ofstream(hostile, std::ios::binary) << out.str();
    const Ran ran = RunBatch("--replay " + hostile);
    EXPECT_EQ(ran.status, 2) << ran.out;
    EXPECT_NE(ran.out.find(c.says), std::string::npos) << ran.out;
}

// The values sit at the edges where a careless read would go wrong: one past 10^9, the largest
// 32-bit number, 2^32, which cut to 32 bits would become 0, and the largest 64-bit number. The
// last value does not fit 64 bits, so it is reported as damaged and not as out of range.
INSTANTIATE_TEST_SUITE_P(
    Keys, StoredCountsOverTheLimits,
    ::testing::Values(
        StoredCountCase{"orbitscope transient", "1000000001",
                        "\"orbitscope transient\" = 1000000001, а бывает от 0 до 1 000 000 000"},
        StoredCountCase{"orbitscope transient", "4294967295", "от 0 до 1 000 000 000"},
        StoredCountCase{"orbitscope period-budget", "4294967296", "от 0 до 1 000 000 000"},
        StoredCountCase{"orbitscope period-budget", "18446744073709551615",
                        "от 0 до 1 000 000 000"},
        StoredCountCase{"orbitscope length", "1000000001", "от 4 до 1 000 000 000"},
        StoredCountCase{"orbitscope length", "3", "\"orbitscope length\" = 3, а бывает от 4"},
        StoredCountCase{"orbitscope max-period", "0", "от 1 до 250"},
        StoredCountCase{"orbitscope length", "99999999999999999999999", "испорчено"}));

// The test equation around a1 = -1, where the plane turns: the regime columns, the regime map
// cell for cell beside them, its replay, and the orbit's results line.
TEST(BatchRegime, ColumnsMapAndResultsLineAgree) {
    const std::string image = OwnPath("regimes.png"), points = OwnPath("regimes.csv");
    // The a1 range straddles -1 and a2 runs nearly the whole length of that edge, which brings
    // cycles, quasiperiodic and diverging orbits into one small grid.
    const std::string plane =
        "--equation test --a1 -1,05 --a1-to -0,9 --a2 -1,75 --a2-to 2 --step 0,05 ";
    const Ran ran = RunBatch(plane + "--regime --points " + points + " --regime-image " + image);
    ASSERT_EQ(ran.status, 0) << ran.out;
    const std::optional<PeriodMap> map = ReadPeriodMapPng(Slurp(image));
    ASSERT_TRUE(map.has_value());
    EXPECT_EQ(map->kind, MapKind::Regimes);
    std::ifstream csv(points);
    std::string line;
    std::getline(csv, line);
    EXPECT_TRUE(line.ends_with(",regime,rotation")) << line;
    std::set<std::string> seen;
    std::size_t rows = 0;
    for (; std::getline(csv, line); ++rows) {
        const std::vector<std::string> fields = CsvFields(line);
        ASSERT_EQ(fields.size(), 6u) << line;
        // The CSV rows come in the map's grid order, so the row number is itself the cell's index.
        const auto code = static_cast<std::size_t>(map->raster.cells.at(rows));
        ASSERT_LT(code, kRegimes.size()) << line;
        EXPECT_EQ(fields[4], kRegimes[code].batchName) << line;
        // The rotation number is filled in exactly when the regime is quasiperiodic.
        EXPECT_EQ(fields[5].empty(), fields[4] != "quasiperiodic") << line;
        seen.insert(fields[4]);
    }
    EXPECT_EQ(rows, map->raster.cells.size());
    // Without all three regimes the comparison above could pass on a plane of a single kind.
    EXPECT_TRUE(seen.contains("quasiperiodic") && seen.contains("cycle") &&
                seen.contains("diverging"));
    const Ran replay = RunBatch("--replay " + image + " --threads 2");
    EXPECT_EQ(replay.status, 0) << replay.out;

    const std::string results = OwnPath("orbit.txt");
    ASSERT_EQ(
        RunBatch("--mode orbit --equation test --a1 -1 --a2 1,5 --regime --results " + results)
            .status,
        0);
    // The value can be checked by hand: at a1 = -1 the multipliers solve λ² - 1,5λ + 1 = 0, so 2
    // cos θ = 1,5 and θ / 2π = 0,7227 / 6,2832 = 0,11503.
    EXPECT_NE(Slurp(results).find("Режим: квазипериодический, вращение 0,11502672808"),
              std::string::npos)
        << Slurp(results);
}

// The test equation's triangle from the batch tool: a row per point of each curve, its
// special points after it, every point on its line.
TEST(BatchCurves, WritesEachCurveAndItsSpecialPoints) {
    // The start (-0,25, 0,5) lies inside the triangle with corners (1, 0), (-1, 2) and (-1, -2),
    // where the cycle of period 1 is stable, and the plane holds all three corners.
    const Ran ran = RunBatch(
        "--mode curves --equation test --a1 -1,5 --a1-to 1,5 --a2 -2,5 --a2-to 2,5 "
        "--from-a1 -0,25 --from-a2 0,5");
    ASSERT_EQ(ran.status, 0) << ran.out.substr(0, 400);
    std::stringstream csv(ran.out);
    std::string line;
    std::getline(csv, line);
    EXPECT_EQ(line, "curve,kind,period,a1,a2");
    std::map<std::string, std::size_t> rows;
    for (; std::getline(csv, line);) {
        const std::vector<std::string> fields = CsvFields(line);
        ASSERT_EQ(fields.size(), 5u) << line;
        EXPECT_EQ(fields[2], "1") << line;
        ++rows[fields[1]];
        const double a1 = std::stod(fields[3]), a2 = std::stod(fields[4]);
        // The distance from the kind's line; none for the special points.
        const double off = fields[1] == "fold"             ? a1 + a2 - 1
                           : fields[1] == "flip"           ? a2 - a1 + 1
                           : fields[1] == "neimark-sacker" ? a1 + 1
                                                           : 0;
        // At the corner (-1, 2), for example, fold gives -1 + 2 - 1 = 0. Special points pass here
        // with 0 whatever their place; fold-flip is checked by its coordinates below.
        EXPECT_NEAR(off, 0, 1e-12) << line;
        if (fields[1] == "fold-flip") {
            EXPECT_NEAR(a1, 1, 1e-9) << line;
            EXPECT_NEAR(a2, 0, 1e-9) << line;
        }
    }
    // Each edge of the triangle holds at least its length over the diagonal / 1000.
    EXPECT_GT(rows["fold"], 700u);
    // The plane is 3 by 5, so a thousandth of its diagonal is 0,00583. The fold and flip lines
    // cross it over a length of 4,24, about 728 such steps; the neimark-sacker line runs 4 between
    // a2 = -2 and 2, about 686.
    EXPECT_GT(rows["flip"], 700u);
    EXPECT_GT(rows["neimark-sacker"], 680u);
    EXPECT_EQ(rows["fold-flip"], 2u);  // on the fold and on the flip
    // 1:1 is the corner (-1, 2) and 1:2 the corner (-1, -2), each shared by two curves. 1:3 and
    // 1:4 lie inside the neimark-sacker edge, at a2 = -1 and a2 = 0, so they come once each.
    EXPECT_GE(rows["resonance-1:1"], 2u);
    EXPECT_GE(rows["resonance-1:2"], 2u);
    EXPECT_EQ(rows["resonance-1:3"], 1u);
    EXPECT_EQ(rows["resonance-1:4"], 1u);
}

// The logistic cascade from the batch tool: the doubled cycles' curves after the cycle's own,
// each row with its coefficient and criticality; the cycle's own rows as they are without it.
TEST(BatchCurves, CascadeAddsTheDoubledCyclesWithTheirNormalForms) {
    // On the logistic line a1 = -1 the start 2,8 is below the first doubling at 3, so the search
    // begins from a stable cycle of period 1.
    const std::string plane =
        "--mode curves --equation control1 --a1 -1,5 --a1-to -0,5 --a2 2,5 --a2-to 3,6 "
        "--from-a1 -1 --from-a2 2,8";
    const Ran plain = RunBatch(plane);
    const Ran cascade = RunBatch(plane + " --cascade 8");
    ASSERT_EQ(plain.status, 0) << plain.out.substr(0, 400);
    ASSERT_EQ(cascade.status, 0) << cascade.out.substr(0, 400);
    // The two outputs are read side by side: the plain one moves on only at a cascade row of
    // period 1.
    std::stringstream withForms(cascade.out), without(plain.out);
    std::string line, other;
    std::getline(withForms, line);
    std::getline(without, other);
    EXPECT_EQ(line, "curve,kind,period,a1,a2,coefficient,criticality");
    std::map<std::string, std::size_t> periods;
    for (; std::getline(withForms, line);) {
        const std::vector<std::string> fields = CsvFields(line);
        ASSERT_EQ(fields.size(), 7u) << line;
        ++periods[fields[2]];
        ASSERT_EQ(fields[1], "flip") << line;
        EXPECT_EQ(fields[6], "supercritical") << line;
        EXPECT_GT(std::stod(fields[5]), 0) << line;
        if (fields[2] == "1") {
            ASSERT_TRUE(std::getline(without, other));
            // The cascade appends two columns, so its row must begin with the whole plain row and
            // a comma.
            EXPECT_EQ(line.substr(0, other.size() + 1), other + ",") << line;
        }
    }
    // The plain output must be used up as well, or the cascade has lost some of the cycle's own
    // rows.
    EXPECT_FALSE(std::getline(without, other)) << other;
    // Checked before the loop below, because operator[] there would add a missing period to the
    // map.
    EXPECT_EQ(periods.size(), 4u);
    for (const char* period : {"1", "2", "4", "8"}) EXPECT_GT(periods[period], 1000u) << period;
}

// Each row pairs a command line with a part of its message: counts just outside their range,
// options with nothing to use them, options of another kind of work, and two outputs sent to one
// path.
TEST(BatchPeriodImage, OptionsAreRefusedWhereTheyMeanNothing) {
    const std::string image = OwnPath("refused.png");
    const std::vector<std::pair<std::string, std::string>> cases{
        {"--max-period 0 --cycles", "--max-period: ожидается целое число от 1 до 250"},
        {"--max-period 251 --period-image " + image, "от 1 до 250, а задано \"251\""},
        {"--max-period 10", "нужен --cycles, --regime, --period-image или --regime-image"},
        {"--period-budget 10 --lyapunov", "нужен --cycles, --regime"},
        {"--period-image " + image + " --points " + image, "--period-image и --points"},
        {"--period-image " + image + " --image " + image, "--image и --period-image"},
        {"--mode orbit --period-image " + image, "--period-image: только для вида работы region"},
        {"--mode curves --from-a1 0", "--mode curves: нужны --from-a1 и --from-a2"},
        {"--mode curves --from-a1 ноль --from-a2 0", "--from-a1: ожидается число"},
        {"--from-a1 0", "--from-a1: только для вида работы curves"},
        {"--mode curves --from-a1 0 --from-a2 0 --lyapunov", "--lyapunov: только для видов"},
        {"--exponent 2 --lyapunov", "--exponent выбирает показатель --lyapunov-image"},
        {"--exponent 3 --lyapunov-image " + image, "--exponent: ожидается целое число от 1 до 2"},
        {"--lyapunov-image " + image + " --data " + image, "--lyapunov-image и --data"},
        {"--mode orbit --data " + image, "--data: только для вида работы region"},
        {"--mode curves --from-a1 0 --from-a2 0 --cascade 251",
         "--cascade: ожидается целое число от 1 до 250"},
        {"--mode curves --from-a1 0 --from-a2 0 --tongues 0",
         "--tongues: ожидается целое число от 1 до 250"},
        {"--tongues 12", "--tongues: только для вида работы curves"},
    };
    for (const auto& [arguments, says] : cases) {
        const Ran ran = RunBatch(arguments);
        // EXPECT and not ASSERT, so one wrong message does not hide the rows after it.
        EXPECT_EQ(ran.status, 2) << arguments << ": " << ran.out;
        EXPECT_NE(ran.out.find(says), std::string::npos) << arguments << ": " << ran.out;
    }
}

}  // namespace
}  // namespace orbitscope
