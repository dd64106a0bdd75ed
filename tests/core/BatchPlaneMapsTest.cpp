// Every plane map through every file the batch tool keeps it in: the same bytes on 1 and 15
// threads, a replay that matches, and an edited cell caught; then the data files a replay
// refuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>

#include "BatchProcess.h"
#include "batch/BatchMaps.h"
#include "modes/PlaneMaps.h"
#include "output/MapScale.h"
#include "output/NpzFile.h"
#include "output/PeriodMapPng.h"
#include "output/RasterDigest.h"

namespace orbitscope {
namespace {

// Drives the batch binary as a child process and judges it by exit status and printed text. Most
// tests follow one path: RunBatch makes a good file, a helper decodes it and changes one thing,
// Put writes the result under the running test's own name, and --replay reads it back. Status 0
// means the replay matched, 1 that the file disagrees with its sums or with the run made again, 2
// that it was refused as a map. Whether Resum is called between an edit and the write decides
// which check has to notice the edit. kFaces feeds the parameterised round trip and is itself
// checked for gaps against the tool's own tables.
constexpr const char* kEdited = "orbitscope-batch: карта в файле не совпадает со своей суммой";

// Control equation 1's cascade in 14 × 13 cells: periods, chaos, divergence and λ = −∞ rows.
constexpr const char* kPlane =
    "--equation control1 --a1 -1,2 --a1-to -0,5 --a2 3,3 --a2-to 3,9 --step 0,05 "
    "--lambda0 0,2 --lambda1 0,2 ";

// The temporary stream is closed at the end of the statement, so the bytes are on file before a
// replay opens it. A failed write goes unreported here and shows only in what the replay then
// says.
void Put(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// A file that keeps a map: its options, and whether it is a data file or a picture.
struct MapFace {
    MapKind kind;
    // The output path is appended right after these, so the last word must be the option that
    // takes the file. EveryRowHasItsFiles relies on the same order when it matches picture options
    // by their ending.
    const char* options;
    bool data;
};

// One run can keep several maps in a data file, so a set of options may stand here twice with
// different kinds: the kind picks the array to be edited. The second exponent's picture needs
// --exponent 2, while its data comes with plain --lyapunov.
const MapFace kFaces[] = {
    {MapKind::Verdicts, "--image", false},
    {MapKind::Verdicts, "--data", true},
    {MapKind::TruePeriods, "--period-image", false},
    {MapKind::TruePeriods, "--cycles --data", true},
    {MapKind::Regimes, "--length 2000 --regime-image", false},
    {MapKind::Regimes, "--length 2000 --regime --data", true},
    {MapKind::Rotation, "--length 2000 --regime --data", true},
    {MapKind::Lambda1, "--length 2000 --lyapunov-image", false},
    {MapKind::Lambda1, "--length 2000 --lyapunov --data", true},
    {MapKind::Lambda2, "--length 2000 --exponent 2 --lyapunov-image", false},
    {MapKind::Lambda2, "--length 2000 --lyapunov --data", true},
    {MapKind::Attractors, "--multistability 2 --data", true},
    {MapKind::Proved, "--certify --data", true},
};

// The callback answers 1 GiB for every array, whatever the grid. The tests must be able to read
// and rewrite files without the tighter limit that a replay applies.
std::vector<NpyArray> ReadData(const std::string& path) {
    return ReadNpz(path, [](const std::string&, const std::vector<NpyArray>&) {
        return std::uint64_t{1} << 30;
    });
}

// The reference points into the vector, so it holds only until arrays are added, erased or moved.
// A missing name throws, which ends the test with a failure instead of an edit to nothing.
NpyArray& Named(std::vector<NpyArray>& arrays, std::string_view name) {
    const auto at = std::find_if(arrays.begin(), arrays.end(),
                                 [name](const NpyArray& array) { return array.name == name; });
    if (at == arrays.end()) throw std::runtime_error("no array " + std::string(name));
    return *at;
}

// The first cell given another value of its type.
void EditFirstCell(NpyArray& array) {
    // The new value always differs from the old one: 1 becomes 2, and anything else becomes 1. The
    // array must have at least one cell.
    if (array.type == "|u1") {
        array.data[0] = array.data[0] == 1 ? 2 : 1;
    } else if (array.type == "<u4") {
        // Only the lowest byte of the little-endian number changes. 255 goes to 0 with no carry,
        // which is still another value.
        array.data[0] = static_cast<char>(array.data[0] + 1);
    } else {
        double value = 0;
        std::memcpy(&value, array.data.data(), sizeof value);
        // Both constants are exact in binary, so the comparison is reliable. A cell of −∞ or NaN
        // is not equal to 0.125 and so becomes 0.125, again a changed cell.
        value = value == 0.125 ? 0.25 : 0.125;
        std::memcpy(array.data.data(), &value, sizeof value);
    }
}

// The sums are a flat list of name, sum, name, sum, so the loop steps by two and writes to the odd
// places. Each sum is taken of an array's data bytes alone, not of its shape or type. Every listed
// name must still be in the file, or Named throws.
void Resum(std::vector<NpyArray>& arrays) {
    NpyArray& sums = Named(arrays, kSumsArray);
    std::vector<std::string> texts = TextsOf(sums);
    for (std::size_t i = 0; i + 1 < texts.size(); i += 2) {
        const NpyArray& array = Named(arrays, texts[i]);
        texts[i + 1] = Sha256Hex(array.data.data(), array.data.size());
    }
    sums = TextArray(sums.name, texts, texts.size() / 2, 2);
}

// The arrays are written as they stand, sums included: an edit made without Resum leaves the old
// sum beside the new cells.
std::string NpzBytes(const std::vector<NpyArray>& arrays) {
    std::ostringstream out;
    WriteNpz(out, arrays);
    return out.str();
}

// The picture with its first cell another colour, its texts as they were.
std::string PictureEdited(const std::string& png, MapKind kind) {
    // The texts are carried over unchanged, so the picture still states the sum of its former
    // cells. That mismatch is what the replay must find.
    std::optional<PeriodMap> map = ReadPeriodMapPng(png);
    if (!map) throw std::runtime_error("not a map");
    auto* cells = reinterpret_cast<std::uint8_t*>(map->raster.cells.data());
    cells[0] = cells[0] == 1 ? 2 : 1;
    std::ostringstream out;
    const std::uint64_t columns = map->raster.columns, rows = map->raster.rows;
    // Every map of real values is sent to Lambda1, which has no case of its own, and so reaches
    // the default branch that draws with a scale.
    switch (RowOf(kind).value == MapValue::Real ? MapKind::Lambda1 : kind) {
        case MapKind::Verdicts:
            WritePeriodMapPng(out, map->raster, map->texts);
            break;
        case MapKind::TruePeriods:
            WriteTruePeriodPng(out, columns, rows, cells, map->texts);
            break;
        case MapKind::Regimes:
            WriteRegimePng(out, columns, rows, cells, map->texts);
            break;
        default:
            // The raster read back is as wide as the whole image, scale included, while the writer
            // wants the map's own columns. The width for a map of 0 columns is what the scale
            // adds, so it is taken off.
            WriteScalePng(out, columns - MapScaleImageColumns(0), rows, cells, map->texts);
            break;
    }
    return out.str();
}

class PlaneMapFaces : public ::testing::TestWithParam<MapFace> {};

TEST_P(PlaneMapFaces, SameOnAnyThreadsReplayedAndAnEditCaught) {
    const MapFace& face = GetParam();
    const std::string file = testing::OwnPath(face.data ? "map.npz" : "map.png");
    std::string bytes;
    // Both runs write the same path. The first gives the reference bytes, the second must repeat
    // them, and the replay below reads the file the 15 threads left.
    for (const char* threads : {"1", "15"}) {
        const testing::Ran ran = testing::RunBatch(std::string(kPlane) + face.options + " " + file +
                                                   " --threads " + threads);
        ASSERT_EQ(ran.status, 0) << ran.out;
        EXPECT_EQ(ran.out, "");  // no CSV without --points
        const std::string made = testing::Slurp(file);
        if (bytes.empty()) bytes = made;
        EXPECT_EQ(made, bytes) << "--threads " << threads;
    }
    const testing::Ran replayed = testing::RunBatch("--replay " + file);
    EXPECT_EQ(replayed.status, 0) << replayed.out;
    EXPECT_EQ(replayed.out, "orbitscope-batch: совпадает\n");

    const std::string edited = testing::OwnPath(face.data ? "edited.npz" : "edited.png");
    if (!face.data) {
        // A picture is refused with the bare message, while a data file's message also names the
        // array whose sum fails.
        Put(edited, PictureEdited(bytes, face.kind));
        const testing::Ran ran = testing::RunBatch("--replay " + edited);
        EXPECT_EQ(ran.status, 1);
        EXPECT_EQ(ran.out, std::string(kEdited) + "\n");
        return;
    }
    std::vector<NpyArray> arrays = ReadData(file);
    const std::string name(RowOf(face.kind).name);
    // The map's name in its row is also its array's name in the file, so the same string finds the
    // array here and is expected in both messages below.
    EditFirstCell(Named(arrays, name));
    Put(edited, NpzBytes(arrays));
    const testing::Ran unsummed = testing::RunBatch("--replay " + edited);
    EXPECT_EQ(unsummed.status, 1);
    EXPECT_EQ(unsummed.out, std::string(kEdited) + ": массив \"" + name + "\"\n");
    // Its sum made again, the cell is named by the run made again.
    Resum(arrays);
    Put(edited, NpzBytes(arrays));
    // The sums now agree with the edited cells, so only the scan made again can tell. The edited
    // cell is the array's first, reported counting from 1 as column 1, row 1.
    const testing::Ran resummed = testing::RunBatch("--replay " + edited);
    EXPECT_EQ(resummed.status, 1);
    EXPECT_TRUE(resummed.out.starts_with("orbitscope-batch: не совпадает: массив \"" + name +
                                         "\", первая другая клетка — столбец 1, строка 1 сверху"))
        << resummed.out;
}

INSTANTIATE_TEST_SUITE_P(EveryFile, PlaneMapFaces, ::testing::ValuesIn(kFaces),
                         [](const ::testing::TestParamInfo<MapFace>& face) {
                             // GoogleTest needs these names unique and made of letters, digits and
                             // underscores. The index at the end keeps two faces apart even if
                             // they share a kind and a form.
                             return std::string(RowOf(face.param.kind).text == "true-periods"
                                                    ? "periods"
                                                    : RowOf(face.param.kind).name) +
                                    (face.param.data ? "_data" : "_picture") +
                                    std::to_string(face.index);
                         });

// A map left out of the faces above would go untested: every row has its data file and, when
// it has one, its picture, and every picture option is tried.
TEST(PlaneMaps, EveryRowHasItsFiles) {
    for (const PlaneMapRow& row : kPlaneMaps) {
        EXPECT_TRUE(std::any_of(std::begin(kFaces), std::end(kFaces), [&](const MapFace& face) {
            return face.kind == row.kind && face.data;
        })) << row.name;
        // The kind's number is used as the index, so the tool's rows must stand in the order of
        // MapKind. A null picture marks a map kept only as data, which needs no picture face.
        if (BatchMapRows()[static_cast<std::size_t>(row.kind)].picture == nullptr) continue;
        EXPECT_TRUE(
            std::any_of(std::begin(kFaces), std::end(kFaces),
                        [&](const MapFace& face) { return face.kind == row.kind && !face.data; }))
            << row.name << "'s picture";
    }
    for (const MapImageRow& image : MapImageRows()) {
        EXPECT_TRUE(std::any_of(std::begin(kFaces), std::end(kFaces), [&](const MapFace& face) {
            return !face.data && std::string_view(face.options).ends_with(image.option);
        })) << image.option;
    }
}

TEST(PlaneMaps, DataFileHoldsEveryMapTheRunMade) {
    const std::string file = testing::OwnPath("all.npz");
    const testing::Ran ran = testing::RunBatch(
        std::string(kPlane) + "--cycles --regime --lyapunov --multistability 2 --data " + file);
    ASSERT_EQ(ran.status, 0) << ran.out;
    std::vector<std::string> names;
    for (const NpyArray& array : ReadData(file)) names.push_back(array.name);
    // The order is checked as well as the names: the two text arrays, then the maps, then the
    // axes.
    EXPECT_EQ(names, (std::vector<std::string>{"provenance", "sha256", "verdict", "period",
                                               "regime", "rotation", "lambda1", "lambda2",
                                               "attractors", "a1", "a2"}));
    std::vector<NpyArray> arrays = ReadData(file);
    // Row 0 is the greatest a2, the columns from the least a1.
    double a2[2], a1[2];
    // The first two values of each axis, 16 bytes, are enough to show its direction.
    std::memcpy(a2, Named(arrays, "a2").data.data(), sizeof a2);
    std::memcpy(a1, Named(arrays, "a1").data.data(), sizeof a1);
    EXPECT_GT(a2[0], a2[1]);
    EXPECT_LT(a1[0], a1[1]);
    // Rows come first in the shape: 13 values of a2 by 14 of a1.
    EXPECT_EQ(Named(arrays, "lambda1").shape, (std::vector<std::uint64_t>{13, 14}));
}

// Data files a replay refuses, each made from a good one.
struct HostileData {
    const char* name;
    // A plain function pointer, so a case's lambda can capture nothing and must find all it needs
    // in the arrays.
    void (*spoil)(std::vector<NpyArray>& arrays);
    // 2 when the file is refused as it stands, 1 when it can be read but the run made again
    // disagrees.
    int status;
    const char* message;
};

class HostileDataFiles : public ::testing::TestWithParam<HostileData> {};

TEST_P(HostileDataFiles, AreRefusedWithAMessage) {
    const std::string good = testing::OwnPath("good.npz");
    ASSERT_EQ(
        testing::RunBatch(std::string(kPlane) + "--length 2000 --lyapunov --data " + good).status,
        0);
    std::vector<NpyArray> arrays = ReadData(good);
    GetParam().spoil(arrays);
    const std::string spoilt = testing::OwnPath("spoilt.npz");
    Put(spoilt, NpzBytes(arrays));
    const testing::Ran ran = testing::RunBatch("--replay " + spoilt);
    EXPECT_EQ(ran.status, GetParam().status) << ran.out;
    EXPECT_NE(ran.out.find(GetParam().message), std::string::npos) << ran.out;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HostileDataFiles,
    ::testing::Values(
        // An array the grid could not have is refused before its bytes are taken.
        HostileData{"larger_than_the_grid",
                    [](std::vector<NpyArray>& a) {
                        NpyArray& l = Named(a, "lambda1");
                        // The data grows with the shape, so the entry really has the size it
                        // states: 1300 × 14 × 8 = 145600 bytes of cells and 128 of header make
                        // 145728. The true grid needs only 13 × 14 × 8 = 1456, well under the
                        // limit of 5562.
                        l.shape = {1300, 14};
                        l.data.resize(1300 * 14 * 8);
                    },
                    2, "\"lambda1.npy\" в 145728 байт, а у такого массива их не больше 5562"},
        HostileData{"texts_not_first", [](std::vector<NpyArray>& a) { std::swap(a[0], a[2]); }, 2,
                    "сначала в нём должны быть provenance и sha256"},
        HostileData{"unknown_array",
                    [](std::vector<NpyArray>& a) { Named(a, "lambda2").name = "lambda3"; }, 2,
                    "лишний массив \"lambda3\""},
        HostileData{"wrong_shape",
                    [](std::vector<NpyArray>& a) {
                        // Rows and columns change places but the cells are still 182, so the byte
                        // count stays within the limit and the shape itself has to be checked.
                        Named(a, "lambda1").shape = {14, 13};
                        Resum(a);
                    },
                    2, "не тот вид или размер"},
        HostileData{"no_verdicts",
                    [](std::vector<NpyArray>& a) {
                        a.erase(std::find_if(a.begin(), a.end(), [](const NpyArray& x) {
                            return x.name == "verdict";
                        }));
                        NpyArray& sums = Named(a, kSumsArray);
                        std::vector<std::string> texts = TextsOf(sums);
                        // The first name and its sum go with the array, so the refusal comes from
                        // the absent verdicts and not from a sum that names nothing.
                        texts.erase(texts.begin(), texts.begin() + 2);
                        sums = TextArray(sums.name, texts, texts.size() / 2, 2);
                    },
                    2, "нет массива verdict"},
        HostileData{"grid_its_inputs_do_not_give",
                    [](std::vector<NpyArray>& a) {
                        NpyArray& texts = Named(a, kProvenanceArray);
                        std::vector<std::string> pairs = TextsOf(texts);
                        for (std::size_t i = 0; i + 1 < pairs.size(); i += 2) {
                            // "orbitscope Edit9" holds the step. Doubling it from 0,05 to 0,1 is a
                            // valid input, so the scan is set up again, gives 7 × 7 cells against
                            // the stored 14 × 13, and ends with status 1 rather than 2.
                            if (pairs[i] == "orbitscope Edit9") pairs[i + 1] = "0,1";
                        }
                        texts = TextArray(texts.name, pairs, pairs.size() / 2, 2);
                    },
                    1, "не совпадает: сетка 7 × 7"}),
    [](const ::testing::TestParamInfo<HostileData>& hostile) { return hostile.param.name; });

// A picture's stated kind is what it is: one no map has, one stated twice, or one its palette
// cannot be, is no map.
TEST(PlaneMaps, APictureIsTheKindItStates) {
    const std::string good = testing::OwnPath("good.png");
    ASSERT_EQ(testing::RunBatch(std::string(kPlane) + "--lyapunov-image " + good).status, 0);
    const std::optional<PeriodMap> map = ReadPeriodMapPng(testing::Slurp(good));
    ASSERT_TRUE(map.has_value());
    EXPECT_EQ(map->kind, MapKind::Lambda1);
    const struct {
        const char* stated;
        bool twice;
        const char* says;
    } cases[] = {
        {"lambda3", false, "неизвестная карта \"lambda3\""},
        {"lambda1", true, "дважды записано \"orbitscope map\""},
        {"verdicts", false, "палитра из 256 цветов, а у карты вердиктов их 11"},
    };
    // Each case starts from a fresh copy of the good texts and keeps the pixels as they were, so
    // only the stated kind can cause the refusal. In the second case the replacement changes
    // nothing and the added text is the fault.
    for (const auto& c : cases) {
        PngTexts texts = map->texts;
        for (auto& [key, text] : texts) {
            if (key == kMapKindKey) text = c.stated;
        }
        if (c.twice) texts.emplace_back(kMapKindKey, c.stated);
        std::ostringstream out;
        const auto* pixels = reinterpret_cast<const std::uint8_t*>(map->raster.cells.data());
        WriteScalePng(out, map->raster.columns - MapScaleImageColumns(0), map->raster.rows, pixels,
                      texts);
        const std::string restated = testing::OwnPath("restated.png");
        Put(restated, out.str());
        const testing::Ran ran = testing::RunBatch("--replay " + restated);
        EXPECT_EQ(ran.status, 2) << c.stated;
        EXPECT_NE(ran.out.find(c.says), std::string::npos) << ran.out;
    }
}

// A data file keeps one length for all its analyses: the exponents' may be shorter than the
// regime's least, which only a file holding regimes refuses.
TEST(PlaneMaps, ExponentsShorterThanARegimeReplay) {
    const std::string exponents = testing::OwnPath("short.npz");
    ASSERT_EQ(
        testing::RunBatch(std::string(kPlane) + "--length 3 --lyapunov --data " + exponents).status,
        0);
    // Exponents alone are accepted at length 3, and the replay must repeat the run with that
    // length.
    EXPECT_EQ(testing::RunBatch("--replay " + exponents).out, "orbitscope-batch: совпадает\n");

    const std::string regimes = testing::OwnPath("regimes.npz");
    ASSERT_EQ(
        testing::RunBatch(std::string(kPlane) + "--length 4 --regime --data " + regimes).status, 0);
    std::vector<NpyArray> arrays = ReadData(regimes);
    NpyArray& texts = Named(arrays, kProvenanceArray);
    std::vector<std::string> pairs = TextsOf(texts);
    for (std::size_t i = 0; i + 1 < pairs.size(); i += 2) {
        // The file is made at 4, the least a regime takes, and then its stored length is lowered
        // to 3: the refusal has to come from reading the text.
        if (pairs[i] == "orbitscope length") pairs[i + 1] = "3";
    }
    texts = TextArray(texts.name, pairs, pairs.size() / 2, 2);
    Put(regimes, NpzBytes(arrays));
    const testing::Ran ran = testing::RunBatch("--replay " + regimes);
    EXPECT_EQ(ran.status, 2);
    EXPECT_NE(ran.out.find("режимы с \"orbitscope length\" = 3, а бывает от 4"), std::string::npos)
        << ran.out;
}

// The archive's bytes with the entry `name` claiming `size` bytes inflated, in its local header
// and in the central directory, its compressed size left as it was.
std::string ClaimingSize(std::string zip, const std::string& name, std::uint32_t size) {
    // Offsets from each signature, as the ZIP format sets them: the name's length, the name, and
    // the uncompressed size. The local header and the central directory lay them out differently.
    const struct {
        const char* signature;
        std::size_t nameLength, name, inflated;
    } headers[] = {{"PK\x03\x04", 26, 30, 22}, {"PK\x01\x02", 28, 46, 24}};
    for (const auto& header : headers) {
        for (std::size_t at = zip.find(header.signature, 0, 4); at != std::string::npos;
             at = zip.find(header.signature, at + 4, 4)) {
            const std::size_t length =
                static_cast<unsigned char>(zip[at + header.nameLength]) |
                (static_cast<unsigned char>(zip[at + header.nameLength + 1]) << 8);
            // The name is compared over its full stored length, so other entries are passed by, as
            // are most chance matches of the signature within compressed data.
            if (zip.compare(at + header.name, length, name) != 0) continue;
            for (int k = 0; k < 4; ++k) {
                // Written lowest byte first: 0xFFFFFF00 becomes 00 FF FF FF.
                zip[at + header.inflated + k] = static_cast<char>((size >> (8 * k)) & 0xFF);
            }
        }
    }
    return zip;
}

TEST(PlaneMaps, AnArraysClaimIsRefusedBeforeItsMemoryIsTaken) {
    const std::string good = testing::OwnPath("good.npz");
    ASSERT_EQ(
        testing::RunBatch(std::string(kPlane) + "--length 2000 --lyapunov --data " + good).status,
        0);
    const std::string claim = testing::OwnPath("claim.npz");
    // The claim is 4294967040 bytes, just below 0xFFFFFFFF, which ZIP reserves to say that the
    // size is stored elsewhere in 64 bits.
    Put(claim, ClaimingSize(testing::Slurp(good), "lambda1.npy", 0xFFFFFF00u));
    // 64 MiB cannot hold the claimed size, so where the limit applies, the expected message can
    // appear only if the claim is judged before memory is taken for it.
    const testing::Ran ran = testing::RunBatchWithin(64, "--replay " + claim);
    EXPECT_EQ(ran.status, 2) << ran.out;
    EXPECT_NE(ran.out.find("\"lambda1.npy\" в 4294967040 байт, а у такого массива их не больше "
                           "5562"),
              std::string::npos)
        << ran.out;
}

TEST(PlaneMaps, ADamagedDataFileIsNoMap) {
    const std::string good = testing::OwnPath("good.npz");
    ASSERT_EQ(testing::RunBatch(std::string(kPlane) + "--data " + good).status, 0);
    const std::string bytes = testing::Slurp(good);
    const std::string cut = testing::OwnPath("cut.npz");
    // A ZIP archive keeps its central directory at the end, so the first half has lost the list of
    // its entries.
    Put(cut, bytes.substr(0, bytes.size() / 2));
    const testing::Ran ran = testing::RunBatch("--replay " + cut);
    EXPECT_EQ(ran.status, 2);
    EXPECT_NE(ran.out.find("не файл данных .npz"), std::string::npos) << ran.out;
}

}  // namespace
}  // namespace orbitscope
