// The replay of a period map end to end: the scan a map keeps made again and compared, and
// every file that is not such a map (edited, damaged, hostile) refused with a message, in a
// small address space and before any scan; a replay stops on a signal like every run.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "BatchProcess.h"
#include "PngSurgery.h"
#include "engine/Verdict.h"
#include "modes/RunningSum.h"
#include "modes/WorkModes.h"
#include "output/PeriodMapPng.h"
#include "output/Provenance.h"
#include "platform/Form.h"

namespace orbitscope {
namespace {

using testing::BeforeEnd;
using testing::BeforeImageData;
using testing::Capture;
using testing::Chunk;
using testing::Encoded;
using testing::OwnPath;
using testing::Ran;
using testing::Resized;
using testing::RunBatch;
using testing::Slurp;
using testing::TempPath;
using testing::WithPixels;
using testing::WithText;

constexpr const char* kEdited = "orbitscope-batch: карта в файле не совпадает со своей суммой";

void Put(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

PeriodMap MapOf(const std::string& path) {
    const std::optional<PeriodMap> map = ReadPeriodMapPng(Slurp(path));
    EXPECT_TRUE(map.has_value()) << path;
    return map.value_or(PeriodMap{});
}

// The tool's own map of the default scan at step 0,5: 20 × 20 cells.
std::string SmallMapFile() {
    const std::string path = OwnPath("small.png");
    EXPECT_EQ(RunBatch("--step 0,5 --image " + path).status, 0);
    return path;
}

PngTexts Without(PngTexts texts, const std::string& key) {
    std::erase_if(texts, [&key](const auto& text) { return text.first == key; });
    return texts;
}

TEST(BatchReplay, SaysWhetherTheMapIsMadeAgain) {
    const std::string image = TempPath("replayed.png");
    ASSERT_EQ(RunBatch("--step 0,25 --image " + image).status, 0);
    const Ran same = RunBatch("--replay " + image + " --threads 3");
    EXPECT_EQ(same.status, 0) << same.out;
    EXPECT_EQ(same.out, "orbitscope-batch: совпадает\n");

    // The same picture with another tolerance stored: the run made again differs.
    const PeriodMap map = MapOf(image);
    const std::string tampered = TempPath("tampered.png");
    Put(tampered, Encoded(map.raster, WithText(map.texts, "orbitscope Edit8", "0,5")));
    const Ran differs = RunBatch("--replay " + tampered);
    EXPECT_EQ(differs.status, 1);
    EXPECT_NE(differs.out.find("не совпадает: первая другая клетка — столбец"), std::string::npos)
        << differs.out;

    // Not one of ours: a palette PNG without the run's texts, a file that is missing and one
    // that is no PNG.
    const std::string bare = TempPath("bare.png");
    Put(bare, Encoded(map.raster, {{"Software", "another"}}));
    EXPECT_EQ(RunBatch("--replay " + bare).status, 2);
    EXPECT_EQ(RunBatch("--replay " + TempPath("replayed-missing.png")).status, 2);
    const std::string text = TempPath("not-a-png.txt");
    Put(text, "x,y\n");
    EXPECT_EQ(RunBatch("--replay " + text).status, 2);
}

// Only the hash text used to be compared with the run made again: an image whose cells are
// not those the hash was taken of, or whose size is not the grid, is an edited map.
TEST(BatchReplay, AnImageWhoseCellsAreNotItsSumsIsAnEditedMap) {
    const PeriodMap map = MapOf(SmallMapFile());
    VerdictRaster twoChanged = map.raster;
    twoChanged.cells[5] = twoChanged.cells[5] == 0 ? 1 : 0;
    twoChanged.cells[321] = VerdictRaster::kNone;
    const std::string changed = OwnPath("two-cells.png");
    Put(changed, Encoded(twoChanged, map.texts));
    const Ran cells = RunBatch("--replay " + changed);
    EXPECT_EQ(cells.status, 1);
    EXPECT_EQ(cells.out, std::string(kEdited) + "\n");

    const std::string small = OwnPath("one-cell.png");
    Put(small, Encoded(VerdictRaster{1, 1, {0}}, map.texts));
    const Ran size = RunBatch("--replay " + small);
    EXPECT_EQ(size.status, 1);
    EXPECT_EQ(size.out, std::string(kEdited) + ": рисунок 1 × 1, а в его тексте сетка 20 × 20\n");
}

// The texts of a region scan that no run of the tool could have made: not such a map.
struct StoredCase {
    const char* what;
    std::function<PngTexts(const PngTexts&)> edit;
    const char* message;
};

void PrintTo(const StoredCase& stored, std::ostream* out) {
    *out << stored.what;
}

class StoredRuns : public ::testing::TestWithParam<StoredCase> {};

TEST_P(StoredRuns, ThatNoScanCouldHaveAreNotSuchMaps) {
    const PeriodMap map = MapOf(SmallMapFile());
    const std::string path = OwnPath("stored.png");
    Put(path, Encoded(map.raster, GetParam().edit(map.texts)));
    const Ran ran = RunBatch("--replay " + path);
    EXPECT_EQ(ran.status, 2) << ran.out;
    EXPECT_NE(ran.out.find(GetParam().message), std::string::npos) << ran.out;
}

StoredCase Stored(const char* what, const char* key, const char* text, const char* message) {
    return {what, [=](const PngTexts& texts) { return WithText(texts, key, text); }, message};
}

INSTANTIATE_TEST_SUITE_P(
    Texts, StoredRuns,
    ::testing::Values(
        Stored("orbit", "orbitscope mode", "orbit", "не карта перебора области"),
        Stored("attractor", "orbitscope mode", "attractor", "не карта перебора области"),
        Stored("empty_hash", "orbitscope raster-sha256", "", "испорчена сумма SHA-256"),
        Stored("short_hash", "orbitscope raster-sha256", "c93c18c1", "испорчена сумма SHA-256"),
        Stored("grid", "orbitscope grid", "20x", "испорчена сетка"),
        Stored("zero_grid", "orbitscope grid", "0x20", "испорчена сетка"),
        Stored("equation", "orbitscope equation", "nothing", "неизвестное уравнение"),
        Stored("step_nan", "orbitscope Edit9", "nan", "\"orbitscope Edit9\" (--step): "),
        Stored("step_inf", "orbitscope Edit9", "inf", "\"orbitscope Edit9\" (--step): "),
        // A box the run reads, not the grid: once a run error with status 1 naming no box.
        Stored("eps_not_a_number", "orbitscope Edit7", "x",
               "\"orbitscope Edit7\" (--eps): \"x\" — не число"),
        StoredCase{"a11_not_a_number",
                   [](const PngTexts& texts) {
                       return WithText(WithText(texts, "orbitscope equation", "control2"),
                                       "orbitscope Edit4", "x");
                   },
                   "\"orbitscope Edit4\" (--a11): \"x\" — не число"},
        Stored("step_negative", "orbitscope Edit9", "-0,5", "Шаг должен быть больше нуля"),
        Stored("step_zero", "orbitscope Edit9", "0", "Шаг должен быть больше нуля"),
        Stored("over_the_cap", "orbitscope Edit9", "0,0002", "Слишком много точек"),
        StoredCase{"input_missing",
                   [](const PngTexts& texts) { return Without(texts, "orbitscope Edit7"); },
                   "нет \"orbitscope Edit7\""},
        StoredCase{"given_twice",
                   [](PngTexts texts) {
                       texts.emplace_back("orbitscope grid", "20x20");
                       return texts;
                   },
                   "дважды записано \"orbitscope grid\""}),
    [](const auto& test) { return std::string(test.param.what); });

// An address space that holds the tool and a small map, and not one of the hostile files'
// claimed pixels or row pointers: a refusal that came only after taking the memory fails.
Ran ReplayInLittleMemory(const std::string& path) {
    return testing::RunBatchWithin(256, "--threads 1 --replay " + path);
}

struct HostileCase {
    const char* what;
    std::function<std::string(const std::string& small)> bytes;  // none: the path is given
    int status;
    const char* message;
    const char* path = nullptr;
};

void PrintTo(const HostileCase& hostile, std::ostream* out) {
    *out << hostile.what;
}

class HostileFiles : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileFiles, EndWithAMessageInLittleMemory) {
    const HostileCase& hostile = GetParam();
    std::string path = hostile.path != nullptr ? hostile.path : "";
    if (hostile.bytes) {
        path = OwnPath("hostile.png");
        Put(path, hostile.bytes(Slurp(SmallMapFile())));
    }
    const Ran ran = ReplayInLittleMemory(path);
    EXPECT_EQ(ran.status, hostile.status) << ran.out;
    EXPECT_NE(ran.out.find(hostile.message), std::string::npos) << ran.out;
}

// The small map's cells from the top, the first one's palette index `index`.
std::function<std::string(const std::string&)> FirstPixel(std::uint8_t index) {
    return [index](const std::string& small) {
        return WithPixels(small, 20, 20, [index](std::uint32_t row, std::uint8_t* out) {
            std::fill(out, out + 20, std::uint8_t{0});
            if (row == 0) out[0] = index;
        });
    };
}

// A map's texts with the grid `columns` × `rows` over one pixel, the header claiming that size.
std::string ClaimingGrid(const std::string& small, std::uint32_t columns, std::uint32_t rows) {
    const PeriodMap map = ReadPeriodMapPng(small).value();
    const std::string grid = std::to_string(columns) + "x" + std::to_string(rows);
    return Resized(Encoded(VerdictRaster{1, 1, {0}}, WithText(map.texts, "orbitscope grid", grid)),
                   columns, rows);
}

// `count` zeros, deflated as a zTXt chunk's text is.
std::string Deflated(std::size_t count) {
    const std::string zeros(count, '\0');
    uLongf size = compressBound(static_cast<uLong>(count));
    std::string deflated(size, '\0');
    compress(reinterpret_cast<Bytef*>(deflated.data()), &size,
             reinterpret_cast<const Bytef*>(zeros.data()), static_cast<uLong>(count));
    deflated.resize(size);
    return deflated;
}

// An iTXt chunk's data: the keyword, no compression, no language, the text.
std::string ITxt(const std::string& key, const std::string& text) {
    return key + std::string(1, '\0') + std::string(2, '\0') + std::string(2, '\0') + text;
}

std::function<std::string(const std::string&)> AfterTheImage(const std::string& type,
                                                             const std::string& data) {
    return [=](const std::string& small) { return BeforeEnd(small, Chunk(type, data)); };
}

INSTANTIATE_TEST_SUITE_P(
    Files, HostileFiles,
    ::testing::Values(
        // The control: the same space holds a replay of a map.
        HostileCase{"small_map", [](const std::string& small) { return small; }, 0, "совпадает"},
        HostileCase{"index_past_none", FirstPixel(kVerdictCount + 1), 2,
                    "индексом палитры 11, а у карты их 11"},
        HostileCase{"index_127", FirstPixel(127), 2, "индексом палитры 127"},
        HostileCase{"index_255", FirstPixel(255), 2, "индексом палитры 255"},
        HostileCase{"tall_header",
                    [](const std::string& small) { return Resized(small, 1, 1'000'000'000); }, 1,
                    "рисунок 1 × 1000000000, а в его тексте сетка 20 × 20"},
        HostileCase{"square_header",
                    [](const std::string& small) { return Resized(small, 31622, 31622); }, 1,
                    "рисунок 31622 × 31622, а в его тексте сетка 20 × 20"},
        HostileCase{"tall_header_and_grid",
                    [](const std::string& small) { return ClaimingGrid(small, 1, 100'000'000); }, 1,
                    "не совпадает: сетка 20 × 20, а в рисунке 1 × 100000000"},
        HostileCase{"wide_header_and_grid",
                    [](const std::string& small) { return ClaimingGrid(small, 100'000'000, 1); }, 1,
                    "не совпадает: сетка 20 × 20, а в рисунке 100000000 × 1"},
        HostileCase{"cut_short",
                    [](const std::string& small) { return small.substr(0, small.size() - 40); }, 2,
                    "обрывается"},
        HostileCase{"damaged",
                    [](std::string small) {
                        small[small.find("IDAT") + 8] ^= 0x55;
                        return small;
                    },
                    2, "повреждён"},
        HostileCase{"empty", [](const std::string&) { return std::string(); }, 2, "не рисунок PNG"},
        HostileCase{"grey",
                    [](const std::string& small) {
                        std::ostringstream out;
                        WriteGreyPng(out, 20, 20, std::vector<std::uint8_t>(400),
                                     ReadPeriodMapPng(small).value().texts);
                        return out.str();
                    },
                    2, "с палитрой"},
        // Texts after the image data were never read, while other readers show them.
        HostileCase{"step_after_the_image", AfterTheImage("iTXt", ITxt("orbitscope Edit9", "0,5")),
                    2, "дважды записано \"orbitscope Edit9\""},
        HostileCase{"hash_after_the_image",
                    AfterTheImage("tEXt", "orbitscope raster-sha256" + std::string(1, '\0') +
                                              std::string(64, '0')),
                    2, "дважды записано \"orbitscope raster-sha256\""},
        HostileCase{"length_after_the_image",
                    AfterTheImage("tEXt", "orbitscope length" + std::string(1, '\0') + "100"), 2,
                    "\"orbitscope length\" без поиска периода"},
        HostileCase{"comment_after_the_image",
                    AfterTheImage("tEXt", "Comment" + std::string(1, '\0') + "made by hand"), 0,
                    "совпадает"},
        // Chunks past libpng's limits were dropped unseen: the run's texts among them were
        // reported missing, a repeated one passed.
        HostileCase{"texts_past_the_chunk_cache",
                    [](const std::string& small) {
                        std::string comments;
                        for (int k = 0; k < 64; ++k) {
                            comments += Chunk("tEXt", "Comment" + std::string(1, '\0') + "x");
                        }
                        return std::string(small).insert(8 + 25, comments);  // after the header
                    },
                    2, "не прочитан (libpng: tEXt: no space in chunk cache)"},
        HostileCase{"text_inflating_past_the_limit",
                    [](const std::string& small) {
                        return BeforeImageData(
                            small, Chunk("zTXt", "orbitscope Edit9" + std::string(2, '\0') +
                                                     Deflated(2 << 20)));
                    },
                    2, "не прочитан (libpng: zTXt"},
        HostileCase{"endless_zeros", nullptr, 2, "не рисунок PNG", "/dev/zero"},
        HostileCase{"folder", nullptr, 2, "папка, а не рисунок", "/tmp"}),
    [](const auto& test) { return std::string(test.param.what); });

class AncillaryChunkClaim
    : public ::testing::TestWithParam<std::tuple<const char*, std::uint32_t>> {};

// libpng takes the memory a text or palette chunk claims before it reads a byte of it: 2 GB for
// a file of 900 bytes. Such a chunk is refused from its header, in a space that holds a map.
TEST_P(AncillaryChunkClaim, IsRefusedBeforeItsMemoryIsTaken) {
    const auto [type, claimed] = GetParam();
    const std::string path = OwnPath("claim.png");
    Put(path, BeforeImageData(Slurp(SmallMapFile()),
                              testing::ClaimedChunk(type, claimed, ITxt("orbitscope Edit7", "1"))));
    const Ran ran = ReplayInLittleMemory(path);
    EXPECT_EQ(ran.status, 2) << ran.out;
    EXPECT_NE(ran.out.find("кусок «" + std::string(type) + "» длиной " + Thousands(claimed) +
                           " байт, а вспомогательные куски карты не длиннее"),
              std::string::npos)
        << ran.out;
}

INSTANTIATE_TEST_SUITE_P(
    KindsAndLengths, AncillaryChunkClaim,
    ::testing::Combine(::testing::Values("tEXt", "zTXt", "iTXt", "sPLT", "prVt"),
                       ::testing::Values((1U << 20) + 1, 1'880'000'000U, 0x7FFF'FFFFU)));

// A map of a scan long enough to be stopped: 5120 × 2560 cells at step 2^-9, none with a
// verdict, as a run stopped at once would leave it.
std::string LongScanMap() {
    FormInputs inputs = DefaultFormInputs();
    inputs.workMode = kSolutionRegion;
    inputs.Text(kStepBox) = "0,001953125";
    inputs.Text(kA2ToBox) = "0";
    VerdictRaster raster;
    raster.columns = 5120;
    raster.rows = 2560;
    raster.cells.assign(raster.columns * raster.rows, VerdictRaster::kNone);
    const std::string path = OwnPath("long.png");
    Put(path, Encoded(raster, ProvenanceOf(kBatchProgram, inputs, raster)));
    return path;
}

std::size_t ThreadsOf(pid_t process) {
    const std::string tasks = "/proc/" + std::to_string(process) + "/task";
    std::error_code error;
    std::size_t count = 0;
    for (std::filesystem::directory_iterator it(tasks, error), end; !error && it != end;
         it.increment(error)) {
        ++count;
    }
    return count;
}

class ReplayStop : public ::testing::TestWithParam<int> {};

// The signal comes once the scan's threads are there, so the map has been read and the scan
// is under way: three threads at least, which a sanitizer's own thread beside the main one
// does not make.
TEST_P(ReplayStop, StopsTheScanAsEveryRunStops) {
    const std::string map = LongScanMap();
    const std::string errors = OwnPath("errors.txt");
    const pid_t child = fork();
    if (child == 0) {
        const int err = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(err, STDERR_FILENO);
        execl(ORBITSCOPE_BATCH_BINARY, ORBITSCOPE_BATCH_BINARY, "--threads", "3", "--replay",
              map.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    for (int wait = 0; wait < 2000 && ThreadsOf(child) < 3; ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(child, GetParam());
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 128 + GetParam());
    EXPECT_EQ(Slurp(errors), "orbitscope-batch: Расчёт остановлен\n");
}

INSTANTIATE_TEST_SUITE_P(Signals, ReplayStop, ::testing::Values(SIGINT, SIGTERM));

}  // namespace
}  // namespace orbitscope
