// The batch binary end to end: its CSV, its results file, its exit codes.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <vector>

#include "BatchProcess.h"
#include "engine/Verdict.h"
#include "modes/RunningSum.h"
#include "output/PeriodMapPng.h"
#include "platform/NumberText.h"

namespace {

using orbitscope::testing::Capture;
using orbitscope::testing::Ran;
using orbitscope::testing::RunBatch;
using orbitscope::testing::Slurp;
using orbitscope::testing::TempPath;

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// A fresh folder for the running test, so that stray temporary files show.
std::filesystem::path FreshFolder() {
    const std::filesystem::path folder = TempPath(orbitscope::testing::OwnName().c_str());
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

std::set<std::string> Listing(const std::filesystem::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

void Put(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

TEST(BatchTool, DefaultScanWritesSixteenHundredPoints) {
    const Ran ran = RunBatch("");
    ASSERT_EQ(ran.status, 0) << ran.out;
    const auto lines = Lines(ran.out);
    ASSERT_EQ(lines.size(), 1601u);
    EXPECT_EQ(lines[0], "x,y,colour,verdict");
    EXPECT_EQ(lines[1], "-5,-5,#C0C0C0,Diverging");
}

TEST(BatchTool, ParticularSolutionListsTheOrbit) {
    const std::string results = TempPath("orbit.txt");
    const Ran ran = RunBatch("--mode orbit --a1 0 --a2 0 --results " + results);
    ASSERT_EQ(ran.status, 0) << ran.out;
    EXPECT_EQ(Lines(ran.out),
              (std::vector<std::string>{"x,y,colour,verdict", "0,0,#00FF00,Cycle1"}));
    EXPECT_EQ(Slurp(results), "0\n0\n0\n0\n0\n0\n1 цикл0\n");
}

TEST(BatchTool, DiagramsHaveNoVerdictAndLeaveTheResultsEmpty) {
    const std::string results = TempPath("diagram.txt");
    const Ran ran = RunBatch("--mode poincare --results " + results);
    ASSERT_EQ(ran.status, 0) << ran.out;
    const auto lines = Lines(ran.out);
    ASSERT_EQ(lines.size(), 41u);
    EXPECT_EQ(lines[1], "0.6,-5.5,#0000FF,");
    EXPECT_EQ(Slurp(results), "");
    EXPECT_EQ(RunBatch("--mode 2").status, 0);
}

TEST(BatchTool, ARunErrorKeepsWhatWasMadeAndExitsOne) {
    const std::string points = TempPath("partial.csv");
    const Ran ran =
        RunBatch("--mode bifurcation --equation control1 --lambda1 2 --a2 1 --points " + points);
    EXPECT_EQ(ran.status, 1);
    EXPECT_NE(ran.out.find("orbitscope-batch: Переполнение"), std::string::npos) << ran.out;
    EXPECT_EQ(Lines(Slurp(points)).size(), 10u);  // the header and nine points
}

// A row of the logistic region from a2 = 3 by 0,001: its 674th value prints as 3.673 in the
// plain CSV, and with --exact-axes as the running sum itself, which the box reads back exactly.
// Everything after y is the same.
TEST(BatchTool, ExactAxesGiveTheCellsOwnParameters) {
    const std::string grid =
        "--equation control1 --a1 -1 --a1-to -0,9995 --a2 3 --a2-to 3,7 --step 0,001 --threads 3";
    const Ran plain = RunBatch(grid);
    const Ran exact = RunBatch(grid + " --exact-axes");
    ASSERT_EQ(plain.status, 0) << plain.out;
    ASSERT_EQ(exact.status, 0) << exact.out;
    const std::vector<std::string> plainLines = Lines(plain.out), exactLines = Lines(exact.out);
    ASSERT_EQ(exactLines.size(), plainLines.size());
    const orbitscope::SweepAxis a2 = orbitscope::WalkAxis(3, 3.7, 0.001);
    ASSERT_EQ(exactLines.size(), 1 + a2.values.size());
    EXPECT_EQ(exactLines[0], plainLines[0]);
    for (std::size_t row = 0; row < a2.values.size(); ++row) {
        const std::string& line = exactLines[row + 1];
        const std::size_t x = line.find(','), y = line.find(',', x + 1);
        EXPECT_EQ(orbitscope::StrToFloat(line.substr(0, x)), -1) << line;
        EXPECT_EQ(orbitscope::StrToFloat(line.substr(x + 1, y - x - 1)), a2.values[row]) << line;
        const std::string& before = plainLines[row + 1];
        EXPECT_EQ(line.substr(y), before.substr(before.find(',', before.find(',') + 1))) << line;
    }
    EXPECT_TRUE(plainLines[674].starts_with("-1,3.673,")) << plainLines[674];
    EXPECT_FALSE(exactLines[674].starts_with("-1,3.673,")) << exactLines[674];
}

// The logistic region, spread over threads: 40,000 orbits, some of them plotting twice
// (a verdict on the last check and the late test), and more than one slice of CSV.
TEST(BatchTool, SameCsvForEveryThreadCount) {
    const std::string grid =
        "--equation control1 --a1 -4 --a1-to 0 --a2 0 --a2-to 4 --step 0,02 "
        "--lambda0 0,2 --lambda1 0,2 --threads ";
    const Ran single = RunBatch(grid + "1");
    ASSERT_EQ(single.status, 0) << single.out;
    const auto lines = Lines(single.out);
    std::set<std::string> places;
    for (const std::string& line : lines)
        places.insert(line.substr(0, line.rfind(',', line.rfind(',') - 1)));
    EXPECT_EQ(places.size(), 40001u);  // the header and every grid point
    EXPECT_GT(lines.size(), places.size());
    for (const int threads : {2, 8}) {
        const Ran spread = RunBatch(grid + std::to_string(threads));
        EXPECT_EQ(spread.status, 0);
        EXPECT_TRUE(spread.out == single.out) << threads << " threads";
    }
}

// The saddle 2-cycle of control equation 2 conjugate to the Hénon map: its eight branches, and
// the saddle in the results.
TEST(BatchTool, ManifoldsAreTheSameOnEveryThreadCount) {
    const std::string results = TempPath("manifolds-results.txt");
    const std::string saddle =
        "--mode manifolds --equation control2 --a11 -1,4 --a1 0,3 --a2 -1,7677925358506128 "
        "--lambda0 0,34 --lambda1 -1,1 --period 2 --length 2 --results " +
        results + " --threads ";
    const Ran single = RunBatch(saddle + "1");
    ASSERT_EQ(single.status, 0) << single.out;
    EXPECT_TRUE(single.out.starts_with("cycle,point,branch,kind,s,x,y\n1,1,1,unstable,0,"));
    EXPECT_NE(single.out.find("\n1,2,2,stable,"), std::string::npos);
    EXPECT_TRUE(Slurp(results).starts_with("Седло периода 2: мультипликаторы "));
    const Ran spread = RunBatch(saddle + "3");
    EXPECT_EQ(spread.status, 0);
    EXPECT_TRUE(spread.out == single.out);
}

struct RunErrorCase {
    const char* arguments;
    const char* message;  // the whole of it
};

void PrintTo(const RunErrorCase& row, std::ostream* out) {
    *out << "'" << row.arguments << "'";
}

class RunError : public ::testing::TestWithParam<RunErrorCase> {};

// A box's text is named by the option that set it.
TEST_P(RunError, ExitsOneWithItsMessage) {
    const Ran ran = RunBatch(std::string(GetParam().arguments) + " --points /dev/null");
    EXPECT_EQ(ran.status, 1);
    EXPECT_EQ(ran.out, std::string("orbitscope-batch: ") + GetParam().message + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Texts, RunError,
    ::testing::Values(
        RunErrorCase{"--eps abc", "--eps: \"abc\" — не число"},
        RunErrorCase{"--eps ' '", "--eps: \" \" — не число"},
        RunErrorCase{"--mode poincare --equation control2 --a11 x", "--a11: \"x\" — не число"},
        RunErrorCase{"--threads 4 --equation control3 --a22 ''", "--a22: \"\" — не число"},
        RunErrorCase{"--a2-to -1e400",
                     "--a2-to: \"-1e400\" — слишком большое по модулю число: здесь можно не "
                     "больше ≈1,8E308"},
        RunErrorCase{"--step 0", "Шаг должен быть больше нуля, а задан 0"},
        // Counts refused before their memory is taken: 10^12 basin cells.
        RunErrorCase{"--mode basins --lambda0 0 --lambda0-to 1000000 --lambda1 0 --lambda1-to 1 "
                     "--step 0,000001",
                     "Слишком много точек: расчёт дал бы больше 999 999 999 999 000 000 точек, а "
                     "можно не больше 4 000 000. Увеличьте шаг или сузьте пределы"},
        // The Hénon map's saddle whose branches cross from the segment's start.
        RunErrorCase{"--mode tangency --equation control2 --a11 -1,4 --a1 0,3 --a1-to 0,3 "
                     "--a2 -1,7 --a2-to -1,75 --lambda0 0,01 --lambda1 0,01 --length 4",
                     "Касание: ветви пересекаются уже в начале отрезка, p = 0"},
        // Four branches of 10^9 at a point every 0,05 at least; of 10^30, past any count.
        RunErrorCase{"--mode manifolds --length 1000000000",
                     "Слишком много точек: расчёт дал бы 80 000 000 008 точек, а можно не больше "
                     "4 000 000. Увеличьте шаг или сузьте пределы"},
        RunErrorCase{"--mode manifolds --length 1e30",
                     "Слишком много точек: расчёт дал бы больше 4 000 000 точек, а можно не "
                     "больше 4 000 000. Увеличьте шаг или сузьте пределы"}));

// A closed pipe costs neither the results file nor a message; the results are those of
// the same run written in full.
class AnalysisColumnsInLittleMemory : public ::testing::TestWithParam<const char*> {};

// The analyses' columns once took some 350 bytes a cell until the CSV was written: a million
// cells' did not fit in 256 MiB. Each block of cells is now analysed as its lines are written.
TEST_P(AnalysisColumnsInLittleMemory, AreWrittenForAMillionCells) {
    if (!orbitscope::testing::kMemoryLimited) GTEST_SKIP() << "no memory limit here";
    const std::filesystem::path folder = FreshFolder();
    const std::string csv = (folder / "big.csv").string();
    const Ran ran =
        orbitscope::testing::RunBatchWithin(256, "--threads 2 --step 0,01 --transient 0 " +
                                                     std::string(GetParam()) + " --points " + csv);
    EXPECT_EQ(ran.status, 0) << ran.out;
    // A line for each of the verdict CSV's: every cell's point, and the second ones.
    std::ifstream in(csv);
    std::size_t lines = 0;
    for (std::string line; std::getline(in, line);) ++lines;
    EXPECT_EQ(lines, Lines(RunBatch("--threads 2 --step 0,01").out).size());
}

INSTANTIATE_TEST_SUITE_P(Analyses, AnalysisColumnsInLittleMemory,
                         ::testing::Values("--cycles --max-period 1 --period-budget 0",
                                           "--lyapunov --length 2",
                                           "--regime --length 4 --max-period 1 --period-budget 0",
                                           "--multistability 1"));

struct OutOfMemoryCase {
    const char* name;
    int mebibytes;
    const char* arguments;  // MAP: a map's path, FOLDER: the test's folder
};

void PrintTo(const OutOfMemoryCase& row, std::ostream* out) {
    *out << row.name;
}

class OutOfMemory : public ::testing::TestWithParam<OutOfMemoryCase> {};

// Memory running out once aborted the tool (status 134) and left its temporary files: it is
// named, the status is a run error's and nothing is left beside the outputs' names.
TEST_P(OutOfMemory, IsANamedErrorAndLeavesNoTemporaryFile) {
    if (!orbitscope::testing::kMemoryLimited) GTEST_SKIP() << "no memory limit here";
    const OutOfMemoryCase& c = GetParam();
    const std::filesystem::path folder = FreshFolder();
    // A map of 25 million cells, whose replay holds two copies of them.
    const std::string map = (folder / "map.png").string();
    ASSERT_EQ(RunBatch("--threads 2 --step 0,002 --image " + map).status, 0);
    std::string arguments = c.arguments;
    for (const auto& [name, path] : {std::pair<std::string, std::string>{"MAP", map},
                                     std::pair<std::string, std::string>{"FOLDER", folder}}) {
        for (std::size_t at; (at = arguments.find(name)) != std::string::npos;) {
            arguments.replace(at, name.size(), path);
        }
    }
    const Ran ran = orbitscope::testing::RunBatchWithin(c.mebibytes, arguments);
    EXPECT_EQ(ran.status, 1) << ran.out;
    EXPECT_NE(ran.out.find("orbitscope-batch: не хватает памяти"), std::string::npos) << ran.out;
    EXPECT_EQ(Listing(folder), std::set<std::string>{"map.png"});
}

INSTANTIATE_TEST_SUITE_P(
    Runs, OutOfMemory,
    ::testing::Values(OutOfMemoryCase{"Threads", 256,
                                      "--threads 1024 --step 0,1 --points FOLDER/p.csv"},
                      OutOfMemoryCase{"Replay", 40, "--threads 1 --replay MAP"}));

TEST(BatchOutputs, AClosedPipeIsAWriteErrorAndTheResultsAreStillWritten) {
    const std::filesystem::path folder = FreshFolder();
    const std::string run = std::string(ORBITSCOPE_BATCH_BINARY) +
                            " --a1 0 --a1-to 0,00001 --a2 0,5 --a2-to 1,00101 --step 0,0001";
    const std::string full = (folder / "full.txt").string();
    ASSERT_EQ(RunBatch(run.substr(run.find(' ')) + " --points /dev/null --results " + full).status,
              0);
    const std::string results = (folder / "r.txt").string();
    Put(results, "old\n");
    const std::string errors = (folder / "errors.txt").string();
    const Ran piped = Capture("bash -c '" + run + " --results " + results + " 2>" + errors +
                              " | head -1; exit ${PIPESTATUS[0]}'");
    EXPECT_EQ(piped.out, "x,y,colour,verdict\n");
    EXPECT_EQ(piped.status, 1);
    const auto message = Lines(Slurp(errors));
    ASSERT_EQ(message.size(), 1u) << Slurp(errors);
    EXPECT_NE(message[0].find("стандартный вывод: Broken pipe"), std::string::npos) << message[0];
    EXPECT_NE(Slurp(full), "");
    EXPECT_EQ(Slurp(results), Slurp(full));
}

struct UnwritableCase {
    const char* name;
    const char* option;
    const char* path;  // relative to the test's folder, or absolute
    const char* reason;
};

void PrintTo(const UnwritableCase& row, std::ostream* out) {
    *out << row.name;
}

class UnwritableOutput : public ::testing::TestWithParam<UnwritableCase> {};

// Named before anything is computed: the bad text that the run would stop at is never reached.
TEST_P(UnwritableOutput, IsNamedBeforeTheRun) {
    const UnwritableCase& c = GetParam();
    const std::filesystem::path folder = FreshFolder();
    std::filesystem::create_directory(folder / "folder");
    const std::string path = c.path[0] == '/' ? c.path : (folder / c.path).string();
    const Ran ran =
        RunBatch("--eps abc --points " + (folder / "p.csv").string() + " " + c.option + " " + path);
    EXPECT_EQ(ran.status, 1);
    EXPECT_EQ(ran.out, "orbitscope-batch: не удалось записать «" + path + "»: " + c.reason + "\n");
    EXPECT_EQ(Listing(folder), (std::set<std::string>{"folder"}));
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, UnwritableOutput,
    ::testing::Values(UnwritableCase{"PointsInAMissingFolder", "--points", "missing/p.csv",
                                     "No such file or directory"},
                      UnwritableCase{"PointsOnAFolder", "--points", "folder", "Is a directory"},
                      UnwritableCase{"PointsOnAFullDevice", "--points", "/dev/full",
                                     "No space left on device"},
                      UnwritableCase{"ResultsInAMissingFolder", "--results", "missing/r.txt",
                                     "No such file or directory"},
                      UnwritableCase{"ResultsOnAFolder", "--results", "folder", "Is a directory"}),
    [](const auto& row) { return std::string(row.param.name); });

// A file is written under another name and put in place whole; one that fails on the way
// leaves no half of itself, and the file it was to replace stays as it was.
TEST(BatchOutputs, FilesAreReplacedWholeOrNotAtAll) {
    const std::filesystem::path folder = FreshFolder();
    const std::filesystem::path points = folder / "p.csv";
    Put(points, "old\n");
    ::chmod(points.c_str(), 0640);
    ASSERT_EQ(RunBatch("--points " + points.string()).status, 0);
    EXPECT_EQ(Lines(Slurp(points)).size(), 1601u);
    EXPECT_EQ(std::filesystem::status(points).permissions(), std::filesystem::perms(0640));
    EXPECT_EQ(Listing(folder), (std::set<std::string>{"p.csv"}));

    // A file-size limit of one block, as a full disk does, fails the CSV's writing after the
    // run, and the results' too; a limit of nothing fails the CSV's header before the run.
    const std::filesystem::path results = folder / "r.txt";
    for (const char* limit : {"1", "0"}) {
        Put(points, "old\n");
        Put(results, "old results\n");
        const Ran limited = Capture("bash -c \"trap '' XFSZ; ulimit -f " + std::string(limit) +
                                    "; " + ORBITSCOPE_BATCH_BINARY + " --mode region --step 0,01 " +
                                    "--points " + points.string() + "\" 2>&1");
        EXPECT_EQ(limited.status, 1) << limit;
        EXPECT_EQ(limited.out, "orbitscope-batch: не удалось записать «" + points.string() +
                                   "»: File too large\n")
            << limit;
        EXPECT_EQ(Slurp(points), "old\n") << limit;
        EXPECT_EQ(Listing(folder), (std::set<std::string>{"p.csv", "r.txt"})) << limit;
    }
    const Ran longResults = Capture(
        "bash -c \"trap '' XFSZ; ulimit -f 1; " + std::string(ORBITSCOPE_BATCH_BINARY) +
        " --mode orbit --equation control1 --a1 -4 --a2 4 --lambda0 0,3 --lambda1 0,3 --points " +
        points.string() + " --results " + results.string() + "\" 2>&1");
    EXPECT_EQ(longResults.status, 1);
    EXPECT_EQ(longResults.out,
              "orbitscope-batch: не удалось записать «" + results.string() + "»: File too large\n");
    EXPECT_EQ(Slurp(results), "old results\n");
    EXPECT_EQ(Lines(Slurp(points)).size(), 2u);
    EXPECT_EQ(Listing(folder), (std::set<std::string>{"p.csv", "r.txt"}));
    std::filesystem::remove(results);

    // The results of a full device fail only when written; the points are written all the same.
    const Ran full = RunBatch("--mode orbit --points " + points.string() + " --results /dev/full");
    EXPECT_EQ(full.status, 1);
    EXPECT_EQ(full.out,
              "orbitscope-batch: не удалось записать «/dev/full»: No space left on device\n");
    EXPECT_EQ(Lines(Slurp(points)).size(), 2u);
}

// The tool's argument vector for execv, pointing into `words`.
std::vector<char*> ArgvOf(std::vector<std::string>& words) {
    std::vector<char*> argv{const_cast<char*>(ORBITSCOPE_BATCH_BINARY)};
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    return argv;
}

struct Interrupted {
    int status;  // -1: ended by a signal
    std::string csv;
    std::string errors;
};

// Starts a long run of two million cells with `more` arguments, sends `signal` once the CSV's
// header shows that the outputs are open, and collects what the tool writes; its results go to
// r.txt in `folder`.
Interrupted InterruptLongRun(int signal, const std::filesystem::path& folder,
                             std::vector<std::string> more = {}) {
    const std::string results = (folder / "r.txt").string();
    std::vector<std::string> words{"--threads", "1",     "--a2-to",   "0",
                                   "--step",    "0,005", "--results", results};
    words.insert(words.end(), more.begin(), more.end());
    std::vector<char*> argv = ArgvOf(words);
    int out[2];
    if (pipe(out) != 0) return {};
    const std::string errors = (folder / "errors.txt").string();
    const pid_t child = fork();
    if (child == 0) {
        dup2(out[1], STDOUT_FILENO);
        const int err = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(err, STDERR_FILENO);
        close(out[0]);
        execv(ORBITSCOPE_BATCH_BINARY, argv.data());
        _exit(127);
    }
    close(out[1]);
    Interrupted ran{-1, {}, {}};
    char buffer[4096];
    bool sent = false;
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) {
        ran.csv.append(buffer, static_cast<std::size_t>(n));
        if (!sent) kill(child, signal);
        sent = true;
    }
    close(out[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (WIFEXITED(status)) ran.status = WEXITSTATUS(status);
    ran.errors = Slurp(errors);
    return ran;
}

class StopSignal : public ::testing::TestWithParam<int> {};

// Stopped as by the window's Stop: what was computed is written, whole lines of it, and the
// status is the shell's for the signal.
TEST_P(StopSignal, StopsTheRunAndWritesWhatItMade) {
    const std::filesystem::path folder = FreshFolder();
    const Interrupted ran = InterruptLongRun(GetParam(), folder);
    EXPECT_EQ(ran.status, 128 + GetParam());
    EXPECT_EQ(ran.errors, "orbitscope-batch: Расчёт остановлен\n");
    const auto lines = Lines(ran.csv);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "x,y,colour,verdict");
    EXPECT_LT(lines.size(), 2'000'001u);
    EXPECT_TRUE(ran.csv.ends_with('\n'));
    EXPECT_EQ(Listing(folder), (std::set<std::string>{"errors.txt", "r.txt"}));
}

// SIGHUP: the terminal the tool ran in was closed.
INSTANTIATE_TEST_SUITE_P(Signals, StopSignal, ::testing::Values(SIGINT, SIGTERM, SIGHUP));

struct StoppedAnalysisCase {
    const char* option;
    std::size_t column;  // of a value every analysed cell has
};

void PrintTo(const StoppedAnalysisCase& row, std::ostream* out) {
    *out << row.option;
}

class StoppedCsvReadsAsResults : public ::testing::TestWithParam<StoppedAnalysisCase> {};

// A stopped run once wrote every cell the scan reached with its analyses empty, which the CSV
// defines as "no value": a line is written only with its cell's analyses.
TEST_P(StoppedCsvReadsAsResults, NoLongerHoldsCellsNotAnalysed) {
    const std::filesystem::path folder = FreshFolder();
    const Interrupted ran = InterruptLongRun(SIGINT, folder, {GetParam().option});
    EXPECT_EQ(ran.status, 130);
    EXPECT_EQ(ran.errors, "orbitscope-batch: Расчёт остановлен\n");
    const auto lines = Lines(ran.csv);
    ASSERT_FALSE(lines.empty());
    EXPECT_LT(lines.size(), 2'000'001u);
    for (std::size_t k = 1; k < lines.size(); ++k) {
        std::vector<std::string> fields;
        std::istringstream split(lines[k]);
        for (std::string field; std::getline(split, field, ',');) fields.push_back(field);
        ASSERT_GT(fields.size(), GetParam().column) << lines[k];
        ASSERT_FALSE(fields[GetParam().column].empty()) << lines[k];
    }
}

// The regime column, and the lattice's count of attractors: a value for every analysed cell.
INSTANTIATE_TEST_SUITE_P(Analyses, StoppedCsvReadsAsResults,
                         ::testing::Values(StoppedAnalysisCase{"--regime", 4},
                                           StoppedAnalysisCase{"--multistability=2", 4}));

struct LongModeCase {
    const char* name;
    const char* arguments;  // words without spaces in them
    // The lines of the CSV a whole run writes, its header included; none when the stop comes in
    // the analyses after every verdict line is known.
    std::optional<std::size_t> wholeLines;
    bool writesSome;  // whether some of the CSV is done by the time of the stop
};

void PrintTo(const LongModeCase& row, std::ostream* out) {
    *out << row.name;
}

// A run of the tool whose standard error is a terminal.
struct OnTerminal {
    int status;          // -1: ended by a signal
    std::string csv;     // its standard output
    std::string shown;   // all it wrote on the terminal
    std::string errors;  // what it wrote there after its progress bar was cleared
};

// Runs the tool with `arguments` (words without spaces), its standard output to csv.txt in
// `folder` and its standard error on a raw terminal, and reads the terminal until the tool
// ends. Once `cue` shows there, `signal` is sent (none when 0). A tool that neither shows the
// cue nor ends within two minutes is killed, and its status is -1.
OnTerminal RunOnTerminal(const std::string& arguments, const std::filesystem::path& folder,
                         const std::string& cue = {}, int signal = 0) {
    const std::string csv = (folder / "csv.txt").string();
    std::vector<std::string> words;
    std::istringstream split(arguments);
    for (std::string word; split >> word;) words.push_back(word);
    std::vector<char*> argv = ArgvOf(words);
    termios raw{};
    cfmakeraw(&raw);  // the tool's bytes as written, "\n" not made "\r\n"
    int terminal = -1, side = -1;
    if (openpty(&terminal, &side, nullptr, &raw, nullptr) != 0) return {-2, {}, {}, {}};
    const pid_t child = fork();
    if (child == 0) {
        close(terminal);
        dup2(open(csv.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), STDOUT_FILENO);
        dup2(side, STDERR_FILENO);
        close(side);
        execv(ORBITSCOPE_BATCH_BINARY, argv.data());
        _exit(127);
    }
    close(side);
    OnTerminal ran{-1, {}, {}, {}};
    bool sent = signal == 0, killed = false;
    char buffer[4096];
    for (;;) {
        pollfd ready{terminal, POLLIN, 0};
        if (poll(&ready, 1, 120'000) != 1) {
            kill(child, SIGKILL);
            killed = true;
            break;
        }
        const ssize_t n = read(terminal, buffer, sizeof buffer);
        if (n <= 0) break;  // the tool has ended: its side of the terminal is closed
        ran.shown.append(buffer, static_cast<std::size_t>(n));
        if (!sent && ran.shown.find(cue) != std::string::npos) {
            kill(child, signal);
            sent = true;
        }
    }
    close(terminal);
    int status = 0;
    waitpid(child, &status, 0);
    if (!killed && WIFEXITED(status)) ran.status = WEXITSTATUS(status);
    ran.csv = Slurp(csv);
    const std::size_t cleared = ran.shown.rfind("\r\033[K");
    ran.errors = cleared == std::string::npos ? ran.shown : ran.shown.substr(cleared + 4);
    return ran;
}

// The progress bar's cue: drawn at a run's first report of progress.
constexpr const char* kBarShown = "%  осталось";

// The bar is drawn at a run's first report of progress, so a short run shows it as a long one
// does, and is gone when the run ends.
TEST(BatchTool, ShowsProgressOnlyOnATerminal) {
    const std::string run = "--threads 1 --step 0,05 --points /dev/null";
    const Ran piped = RunBatch(run);
    ASSERT_EQ(piped.status, 0) << piped.out;
    EXPECT_EQ(piped.out, "");

    const OnTerminal shown = RunOnTerminal(run, FreshFolder());
    EXPECT_EQ(shown.status, 0) << shown.shown;
    EXPECT_NE(shown.shown.find(kBarShown), std::string::npos) << shown.shown;
    EXPECT_EQ(shown.errors, "");
}

class StopLongMode : public ::testing::TestWithParam<LongModeCase> {};

// Every mode sees the stop inside its longest orbit, not only between them, and writes the
// columns, cells or points it has done.
TEST_P(StopLongMode, EndsAtOnceAndWritesWhatWasDone) {
    const LongModeCase& c = GetParam();
    const std::filesystem::path folder = FreshFolder();
    const OnTerminal ran = RunOnTerminal(c.arguments, folder, kBarShown, SIGINT);
    EXPECT_NE(ran.shown.find(kBarShown), std::string::npos) << ran.shown;
    EXPECT_EQ(ran.status, 130) << ran.errors;
    EXPECT_EQ(ran.errors, "orbitscope-batch: Расчёт остановлен\n");
    const auto lines = Lines(ran.csv);
    ASSERT_FALSE(lines.empty());
    EXPECT_TRUE(ran.csv.ends_with('\n'));
    if (c.wholeLines) {
        EXPECT_LT(lines.size(), *c.wholeLines);
    }
    if (c.writesSome) {
        EXPECT_GT(lines.size(), 1u);
    }
    EXPECT_EQ(Listing(folder), (std::set<std::string>{"csv.txt"}));
}

INSTANTIATE_TEST_SUITE_P(
    Modes, StopLongMode,
    ::testing::Values(
        // Orbits of 10^9 steps, some 35 s each, after nine columns that diverge at once; the
        // logistic map from x = 0,2 stays bounded for r <= 4.
        LongModeCase{"AttractorTransient",
                     "--equation control1 --lambda0 0,2 --lambda1 0,2 --mode attractor --threads 1 "
                     "--a1 -4,2 --a1-to -3,5 --a2 4,2 --a2-to 3,5 --columns 30 "
                     "--transient 1000000000",
                     1 + 30 * 500, false},
        LongModeCase{"OrbitAnalyses",
                     "--equation control1 --lambda0 0,2 --lambda1 0,2 --mode orbit --a1 -3,5 "
                     "--a2 3,5 --lyapunov --cycles --transient 1000000000 --length 1000000000",
                     std::nullopt, true},
        // No cell's analyses are done: its line is left out, and the CSV is its header.
        LongModeCase{"RegionAnalyses",
                     "--equation control1 --lambda0 0,2 --lambda1 0,2 --a1 -3,5 --a1-to -3,4 "
                     "--a2 3,5 --a2-to 3,6 --step 0,05 --lyapunov --transient 1000000000",
                     2, false},
        // Many orbits, each short and all together long: the columns and the cells done are
        // written.
        LongModeCase{"AttractorColumns",
                     "--equation control1 --lambda0 0,2 --lambda1 0,2 --threads 1 --mode attractor "
                     "--a1 -3,5 --a1-to -4 --a2 3,5 --a2-to 4 --transient 2000000 --length 10",
                     1 + 1000 * 10, true},
        LongModeCase{"Basins",
                     "--threads 1 --mode basins --equation control2 --a1 -0,9 --a2 4,694638 "
                     "--lambda0 -6 --lambda0-to 0 --lambda1 -6 --lambda1-to 0 --step 0,0031",
                     1 + 1936 * 1936, true},
        LongModeCase{"Multistability",
                     "--threads 1 --equation control2 --a1 -0,9 --a1-to -0,8 --a2 4,69 "
                     "--a2-to 4,75 --step 0,0025 --lambda0 -3 --lambda1 -3 --multistability 100 "
                     "--ics-radius 3",
                     std::nullopt, false}),
    [](const auto& row) { return std::string(row.param.name); });

// A path that names the file a standard stream writes is written through the stream: a file
// put in its place would take what the stream wrote with it.
TEST(BatchOutputs, AStandardStreamNamedAsAFileIsWrittenThroughIt) {
    const std::filesystem::path folder = FreshFolder();
    const std::string out = (folder / "out.txt").string(), err = (folder / "err.txt").string();
    const std::string orbit = std::string(ORBITSCOPE_BATCH_BINARY) + " --mode orbit --a1 0 --a2 0";
    const std::string results = "0\n0\n0\n0\n0\n0\n1 цикл0\n";
    for (const std::string& named : {std::string("/dev/stdout"), out}) {
        const Ran toStdout = Capture(orbit + " --results " + named + " > " + out);
        EXPECT_EQ(toStdout.status, 0) << named;
        EXPECT_EQ(Slurp(out), "x,y,colour,verdict\n" + results + "0,0,#00FF00,Cycle1\n") << named;
    }
    const Ran toStderr =
        Capture(orbit + " --eps abc --points /dev/null --results /dev/stderr 2> " + err);
    EXPECT_EQ(toStderr.status, 1);
    EXPECT_EQ(Slurp(err), "orbitscope-batch: --eps: \"abc\" — не число\n");
    EXPECT_EQ(Listing(folder), (std::set<std::string>{"err.txt", "out.txt"}));
    // A pipe is written in place as before.
    const Ran piped = Capture(orbit + " --points /dev/null --results /dev/stdout | cat");
    EXPECT_EQ(piped.status, 0);
    EXPECT_EQ(piped.out, results);
}

struct UsageCase {
    const char* arguments;
    int status;
    const char* message;  // the first line's, after the tool's name; none for 0
};

void PrintTo(const UsageCase& row, std::ostream* out) {
    *out << "'" << row.arguments << "'";
}

class BatchUsage : public ::testing::TestWithParam<UsageCase> {};

TEST_P(BatchUsage, ExitsWithItsStatus) {
    const UsageCase& c = GetParam();
    const Ran ran = RunBatch(c.arguments);
    EXPECT_EQ(ran.status, c.status) << ran.out;
    if (c.status == 2) {
        EXPECT_EQ(Lines(ran.out).front(), std::string("orbitscope-batch: ") + c.message);
        EXPECT_NE(ran.out.find("\nИспользование: orbitscope-batch"), std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Options, BatchUsage,
    ::testing::Values(
        UsageCase{"--help", 0, ""}, UsageCase{"-h", 0, ""}, UsageCase{"--version", 0, ""},
        UsageCase{"--threads=3 --mode=region", 0, ""},
        UsageCase{"--bogus 1", 2, "неизвестный параметр \"--bogus\""},
        UsageCase{"--bogus", 2, "неизвестный параметр \"--bogus\""},
        UsageCase{"extra", 2, "лишний аргумент \"extra\""},
        UsageCase{"--eps 1 extra", 2, "лишний аргумент \"extra\""},
        UsageCase{"--help=1", 2, "--help: у этого параметра нет значения"},
        UsageCase{"--mode 4", 2,
                  "--mode: ожидается 0-3 или region, orbit, bifurcation, poincare, а задано \"4\""},
        UsageCase{"--equation five", 2,
                  "--equation: ожидается 0-3 или test, control1, control2, control3, а задано "
                  "\"five\""},
        UsageCase{"--threads 0", 2,
                  "--threads: ожидается целое число от 1 до 1024, а задано \"0\""},
        // K × K starts a point: refused before a cell is counted.
        UsageCase{"--multistability 1000000000", 2,
                  "--multistability: ожидается целое число от 1 до 100, а задано \"1000000000\""},
        UsageCase{"--eps", 2, "--eps: не задано значение"},
        UsageCase{"--points r.txt --results r.txt", 2,
                  "--points и --results называют один и тот же файл \"r.txt\""},
        UsageCase{"--points r.txt --results ./r.txt", 2,
                  "--points и --results называют один и тот же файл \"./r.txt\""},
        UsageCase{"--lyapunov --mode poincare", 2,
                  "--lyapunov: только для видов работы region и orbit"},
        UsageCase{"--cycles --mode 2", 2, "--cycles: только для видов работы region и orbit"},
        UsageCase{"--transient 5", 2,
                  "--transient и --length задают анализ: нужен --lyapunov или --cycles"},
        UsageCase{"--lyapunov --length 0", 2,
                  "--length: ожидается целое число от 1 до 1000000000, а задано \"0\""},
        // The regime's two stretches: refused before the run, not by it with status 1.
        UsageCase{"--regime --length 1", 2,
                  "--length: для --regime и --regime-image не меньше 4, а задано 1"},
        UsageCase{"--regime-image m.png --length 1", 2,
                  "--length: для --regime и --regime-image не меньше 4, а задано 1"},
        UsageCase{"--lyapunov --length 1 --a2-to -3,5", 0, ""},
        UsageCase{"--cycles --transient -1", 2,
                  "--transient: ожидается целое число от 0 до 1000000000, а задано \"-1\""},
        UsageCase{"--cycles --mode orbit --transient 0", 0, ""},
        UsageCase{"--image m.png --mode orbit", 2,
                  "--image: только для видов работы region и attractor"},
        UsageCase{"--image m.png --points m.png", 2,
                  "--image и --points называют один и тот же файл \"m.png\""},
        UsageCase{"--columns 5", 2, "--columns: только для вида работы attractor"},
        UsageCase{"--mode basins --lambda0-to 1", 2,
                  "--mode basins: нужны --lambda0-to и --lambda1-to"},
        UsageCase{"--ics-radius 2", 2, "--ics-radius задаёт --multistability: нужен и он"},
        UsageCase{"--mode orbit --multistability 2", 2,
                  "--multistability: только для вида работы region"},
        UsageCase{"--multistability 2 --ics-radius 0", 2,
                  "--ics-radius: ожидается число больше нуля, а задано \"0\""},
        UsageCase{"--mode basins --lambda0-to 1 --lambda1-to 1 --image b.png", 2,
                  "--image: только для видов работы region и attractor"},
        UsageCase{"--mode attractor --lyapunov", 2,
                  "--lyapunov: только для видов работы region и orbit"},
        UsageCase{"--mode attractor --size 1x1000000000", 2,
                  "--size: не больше 4 000 000 пикселей, а задано \"1x1000000000\""},
        UsageCase{"--mode orbit --exact-axes", 2, "--exact-axes: только для вида работы region"},
        UsageCase{"--exact-axes=1", 2, "--exact-axes: у этого параметра нет значения"},
        UsageCase{"--mode attractor --size 10", 2,
                  "--size: ожидается ШИРИНАxВЫСОТА, например 800x600, а задано \"10\""},
        UsageCase{"--replay m.png --step 1", 2,
                  "--replay берёт все входные данные из рисунка: к нему можно добавить только "
                  "--threads, а задано \"--step\""}));

// The analyses beside the verdict. On the logistic map at r = 3,4 from the default start the
// verdict is an 8-cycle and the true period 2: the results file says so after the verdict.
TEST(BatchAnalyses, FollowTheOrbitsVerdictInTheResults) {
    const std::string results = TempPath("analysed-orbit.txt");
    const Ran ran = RunBatch(
        "--mode orbit --equation control1 --a1 -3,4 --a2 3,4 --lyapunov "
        "--cycles --results " +
        results);
    ASSERT_EQ(ran.status, 0) << ran.out;
    EXPECT_EQ(Lines(ran.out),
              (std::vector<std::string>{"x,y,colour,verdict", "-3.4,3.4,#0000FF,Cycle8"}));
    const std::vector<std::string> lines = Lines(Slurp(results));
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[lines.size() - 4], "8-цикл");
    EXPECT_TRUE(lines[lines.size() - 3].starts_with("Показатели Ляпунова: λ1 = -0,13"))
        << lines[lines.size() - 3];
    EXPECT_TRUE(lines[lines.size() - 3].ends_with("λ2 = −∞")) << lines[lines.size() - 3];
    EXPECT_EQ(lines[lines.size() - 2],
              "Истинный период 2 (вердикт: 8-цикл), мультипликаторы -0,76 и 0, цикл устойчив");
    EXPECT_TRUE(lines.back().starts_with("Точки цикла: 0,45196324762615")) << lines.back();
}

// The test equation at (-0,96; -1,93) settles on its stable fixed point 0, with the roots of
// modulus √0,96; the verdict, which stays as it is, calls the orbit diverging.
TEST(BatchAnalyses, SayWhenTheVerdictCallsAConvergingOrbitDiverging) {
    const std::string results = TempPath("diverging-verdict.txt");
    const Ran ran = RunBatch("--mode orbit --a1 -0,96 --a2 -1,93 --cycles --results " + results);
    ASSERT_EQ(ran.status, 0) << ran.out;
    EXPECT_EQ(Lines(ran.out), (std::vector<std::string>{"x,y,colour,verdict",
                                                        "-0.96,-1.93,#C0C0C0,LateDiverging"}));
    const std::vector<std::string> lines = Lines(Slurp(results));
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[lines.size() - 3], "Расходящиеся");
    EXPECT_EQ(lines[lines.size() - 2],
              "Истинный период 1 (вердикт: Расходящиеся), мультипликаторы -0,965 + "
              "0,169631954536874i и -0,965 − 0,169631954536874i, цикл устойчив");
}

// The logistic region with a short analysis: its CSV is the plain one with the columns added,
// every point of a cell (an orbit that plots twice has two) carries its cell's values, and the
// text is the same for any thread count.
TEST(BatchAnalyses, AddColumnsToEveryPointOfTheRegion) {
    const std::string grid =
        "--equation control1 --a1 -4 --a1-to 0 --a2 0 --a2-to 4 --step 0,02 "
        "--lambda0 0,2 --lambda1 0,2 ";
    const Ran plain = RunBatch(grid + "--threads 8");
    const Ran single =
        RunBatch(grid + "--threads 1 --lyapunov --cycles --transient 300 --length 500");
    ASSERT_EQ(single.status, 0) << single.out;
    const std::vector<std::string> without = Lines(plain.out), with = Lines(single.out);
    ASSERT_EQ(with.size(), without.size());
    EXPECT_EQ(with[0], without[0] + ",lambda1,lambda2,period,mu1_re,mu1_im,mu2_re,mu2_im");
    std::map<std::string, std::string> cellsAt;
    bool twice = false;
    for (std::size_t i = 1; i < with.size(); ++i) {
        ASSERT_TRUE(with[i].starts_with(without[i] + ",")) << with[i];
        const std::string place = without[i].substr(0, without[i].find(",#"));
        const std::string cells = with[i].substr(without[i].size());
        EXPECT_EQ(std::count(cells.begin(), cells.end(), ','), 7) << with[i];
        const auto [at, fresh] = cellsAt.emplace(place, cells);
        if (!fresh) {
            twice = true;
            EXPECT_EQ(at->second, cells) << place;
        }
    }
    EXPECT_TRUE(twice);  // the grid has orbits that plot twice
    const Ran spread =
        RunBatch(grid + "--threads 8 --lyapunov --cycles --transient 300 --length 500");
    EXPECT_TRUE(spread.out == single.out);
}

TEST(BatchAnalyses, KnownValuesInTheColumns) {
    // The test equation at a1 = -0,5, a2 = 0: x(n+1) = -x(n-1)/2, roots ±i/√2.
    const Ran ran =
        RunBatch("--a1 -0,5 --a1-to -0,4 --a2 0 --a2-to 0,1 --step 1 --lyapunov --cycles");
    ASSERT_EQ(ran.status, 0) << ran.out;
    const std::vector<std::string> lines = Lines(ran.out);
    ASSERT_EQ(lines.size(), 2u);
    std::istringstream cells(lines[1].substr(lines[1].find("Converging,") + 11));
    std::vector<double> values;
    for (std::string cell; std::getline(cells, cell, ',');) values.push_back(std::stod(cell));
    ASSERT_EQ(values.size(), 7u) << lines[1];
    EXPECT_NEAR(values[0], std::log(std::sqrt(0.5)), 1e-9);  // λ1
    EXPECT_NEAR(values[1], std::log(std::sqrt(0.5)), 1e-9);  // λ2
    EXPECT_EQ(values[2], 1);                                 // the fixed point 0
    EXPECT_NEAR(values[3], 0, 1e-15);
    EXPECT_NEAR(std::fabs(values[4]), std::sqrt(0.5), 1e-15);
    EXPECT_NEAR(values[4], -values[6], 1e-15);
}

}  // namespace

namespace orbitscope {
namespace {

// The verdict code of a member name, as the CSV writes it.
std::int8_t CodeOf(const std::string& member) {
    for (int k = 0; k < kVerdictCount; ++k) {
        if (InfoOf(static_cast<Verdict>(k)).member == member) return static_cast<std::int8_t>(k);
    }
    return VerdictRaster::kNone;
}

PeriodMap MapOf(const std::string& path) {
    const std::optional<PeriodMap> map = ReadPeriodMapPng(Slurp(path));
    EXPECT_TRUE(map.has_value()) << path;
    return map.value_or(PeriodMap{});
}

std::string TextOf(const PeriodMap& map, const std::string& key) {
    for (const auto& [name, text] : map.texts) {
        if (name == key) return text;
    }
    return "(none)";
}

// The region scan's period map is its CSV drawn one pixel per cell: the last point of each
// cell gives its colour, and the text chunks keep the run's inputs as they were given.
TEST(BatchImage, IsTheScanOnePixelPerCellWithItsInputs) {
    const std::string image = TempPath("map.png");
    const std::string scan = "--step 0,5 --eps 1e-9 --equation control3 --a22 0,5 ";
    const Ran written = RunBatch(scan + "--image " + image);
    ASSERT_EQ(written.status, 0) << written.out;
    EXPECT_EQ(written.out, "");  // no CSV without --points
    const PeriodMap map = MapOf(image);
    ASSERT_EQ(map.raster.columns, 20u);
    ASSERT_EQ(map.raster.rows, 20u);

    VerdictRaster::Cells expected(400, VerdictRaster::kNone);
    const std::vector<std::string> lines = Lines(RunBatch(scan).out);
    for (std::size_t i = 1; i < lines.size(); ++i) {
        std::istringstream line(lines[i]);
        std::string x, y, colour, member;
        std::getline(line, x, ',');
        std::getline(line, y, ',');
        std::getline(line, colour, ',');
        std::getline(line, member, ',');
        const auto column = static_cast<std::size_t>(std::lround((std::stod(x) + 5) / 0.5));
        const auto row = static_cast<std::size_t>(std::lround((std::stod(y) + 5) / 0.5));
        expected[row * 20 + column] = CodeOf(member);
    }
    EXPECT_EQ(map.raster.cells, expected);
    EXPECT_EQ(TextOf(map, "orbitscope Edit7"), "1e-9");
    EXPECT_EQ(TextOf(map, "orbitscope Edit6"), "0,5");
    EXPECT_EQ(TextOf(map, "orbitscope Edit9"), "0,5");
    EXPECT_EQ(TextOf(map, "orbitscope equation"), "control3");
    EXPECT_EQ(TextOf(map, "orbitscope mode"), "region");
    EXPECT_EQ(TextOf(map, "orbitscope grid"), "20x20");
    EXPECT_EQ(TextOf(map, "Software") + "\n", RunBatch("--version").out);
    EXPECT_EQ(TextOf(map, "orbitscope raster-sha256"), RasterHash(map.raster));
}

TEST(BatchImage, SameHashForEveryThreadCountAndTheCsvBeside) {
    const std::string grid =
        "--equation control1 --a1 -4 --a1-to 0 --a2 0 --a2-to 4 --step 0,02 "
        "--lambda0 0,2 --lambda1 0,2 ";
    const std::string plain = RunBatch(grid).out;
    std::set<std::string> hashes;
    for (const int threads : {1, 2, 8}) {
        const std::string image = TempPath("threads.png"), points = TempPath("threads.csv");
        const Ran ran = RunBatch(grid + "--threads " + std::to_string(threads) + " --image " +
                                 image + " --points " + points);
        ASSERT_EQ(ran.status, 0) << ran.out;
        EXPECT_TRUE(Slurp(points) == plain) << threads << " threads";
        hashes.insert(TextOf(MapOf(image), "orbitscope raster-sha256"));
    }
    EXPECT_EQ(hashes.size(), 1u);
}

// x(2) = 1000 a1 and a11 x(2)^2 overflows at a1 = -32, in the 485th orbit: the map holds the
// 484 cells computed before it, and no verdict after.
TEST(BatchImage, AnErrorPartWayLeavesTheCellsAfterItEmpty) {
    const std::string image = TempPath("partial.png");
    const Ran ran = RunBatch(
        "--equation control2 --a11 1e4930 --lambda0 1000 --lambda1 0 --a1 -1000 --a1-to 0 "
        "--step 2 --image " +
        image);
    EXPECT_EQ(ran.status, 1);
    const PeriodMap map = MapOf(image);
    ASSERT_EQ(map.raster.cells.size(), 500u * 5);
    for (std::size_t i = 0; i < map.raster.cells.size(); ++i) {
        EXPECT_EQ(map.raster.cells[i] != VerdictRaster::kNone, i < 484) << i;
    }
}

// The attractor diagram along the logistic diagonal a1 = -a2: a column per parameter point,
// both ends included, the transient dropped and --length points recorded in each.
TEST(BatchAttractor, WritesEachColumnsRecordedPoints) {
    const Ran ran = RunBatch(
        "--mode attractor --equation control1 --a1 -2,8 --a1-to -3,4 --a2 2,8 --a2-to 3,4 "
        "--columns 3 --length 4");
    ASSERT_EQ(ran.status, 0) << ran.out;
    const std::vector<std::string> lines = Lines(ran.out);
    ASSERT_EQ(lines.size(), 1u + 3 * 4);
    EXPECT_EQ(lines[0], "p,a1,a2,x");
    // r = 2,8: the fixed point 1 - 1/r; r = 3,4: the 2-cycle, alternating.
    for (int k = 1; k <= 4; ++k) {
        EXPECT_TRUE(lines[k].starts_with("0,-2.8,2.8,0.642857142857")) << lines[k];
        EXPECT_TRUE(lines[8 + k].starts_with("1,-3.4,3.4,")) << lines[8 + k];
    }
    EXPECT_NE(lines[9].substr(11), lines[10].substr(11));
    EXPECT_EQ(lines[9].substr(11), lines[11].substr(11));
    EXPECT_TRUE(lines[5].starts_with("0.5,-3.1,3.1,")) << lines[5];
}

TEST(BatchAttractor, DrawsADensityImageOfTheChosenSize) {
    const std::string image = TempPath("attractor.png");
    const Ran ran = RunBatch(
        "--mode attractor --equation control1 --a1 -2,8 --a1-to -4 --a2 2,8 --a2-to 4 "
        "--size 60x30 --image " +
        image);
    ASSERT_EQ(ran.status, 0) << ran.out;
    EXPECT_EQ(ran.out, "");
    const std::string png = Slurp(image);
    ASSERT_GT(png.size(), 33u);
    const auto big = [&png](std::size_t at) {
        return (static_cast<unsigned char>(png[at]) << 24) |
               (static_cast<unsigned char>(png[at + 1]) << 16) |
               (static_cast<unsigned char>(png[at + 2]) << 8) |
               static_cast<unsigned char>(png[at + 3]);
    };
    EXPECT_EQ(png.substr(12, 4), "IHDR");
    EXPECT_EQ(big(16), 60u);  // a column per pixel
    EXPECT_EQ(big(20), 30u);
    EXPECT_EQ(png[25], 0);  // grey
    EXPECT_NE(png.find("orbitscope mode"), std::string::npos);
    EXPECT_NE(png.find("attractor"), std::string::npos);
}

// Control equation 2 at (-0,9; 4,694638) has a fixed point and a 3-cycle: the basins of the
// start values over [-6; 0]^2 tell them apart, and the multistability count finds both.
TEST(BatchBasins, TellTheCoexistingAttractorsApart) {
    const Ran ran = RunBatch(
        "--mode basins --equation control2 --a1 -0,9 --a2 4,694638 --lambda0 -6 "
        "--lambda0-to 0 --lambda1 -6 --lambda1-to 0 --step 0,25");
    ASSERT_EQ(ran.status, 0) << ran.out;
    const std::vector<std::string> lines = Lines(ran.out);
    ASSERT_EQ(lines.size(), 1u + 24 * 24);
    EXPECT_EQ(lines[0], "x,y,colour,verdict,attractor");
    std::set<std::string> attractors, verdicts;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::string attractor = lines[i].substr(lines[i].rfind(',') + 1);
        if (!attractor.empty()) attractors.insert(attractor);
        const std::size_t verdict = lines[i].find(",#") + 9;
        verdicts.insert(lines[i].substr(verdict, lines[i].rfind(',') - verdict));
    }
    EXPECT_EQ(attractors.size(), 2u);
    EXPECT_TRUE(verdicts.contains("Cycle3"));
    EXPECT_EQ(RunBatch("--mode basins --equation control2 --a1 -0,9 --a2 4,694638 --lambda0 -6 "
                       "--lambda0-to 0 --lambda1 -6 --lambda1-to 0 --step 0,25 --threads 1")
                  .out,
              ran.out);

    const Ran counted = RunBatch(
        "--equation control2 --a1 -0,9 --a1-to -0,89 --a2 4,694638 --a2-to 4,6947 --step 0,1 "
        "--lambda0 -3 --lambda1 -3 --multistability 8 --ics-radius 3");
    ASSERT_EQ(counted.status, 0) << counted.out;
    EXPECT_EQ(Lines(counted.out), (std::vector<std::string>{"x,y,colour,verdict,attractors",
                                                            "-0.9,4.694638,#000000,Cycle3,2"}));
}

// Control equation 2 at (-0,998; 4,4) spirals into its stable fixed point, the roots of modulus
// 0,999: after 1000 steps the orbit has not settled and counts nothing; --transient gives it the
// steps to arrive.
TEST(BatchMultistability, CountsWithTheTransientGiven) {
    const std::string cell =
        "--equation control2 --a1 -0,998 --a1-to -0,99 --a2 4,4 --a2-to 4,41 --step 0,1 "
        "--lambda0 -3 --lambda1 -3 --multistability 4 --ics-radius 3";
    const Ran unsettled = RunBatch(cell);
    ASSERT_EQ(unsettled.status, 0) << unsettled.out;
    EXPECT_EQ(Lines(unsettled.out).back(), "-0.998,4.4,#C0C0C0,Diverging,0");
    const Ran arrived = RunBatch(cell + " --cycles --transient 20000");
    ASSERT_EQ(arrived.status, 0) << arrived.out;
    EXPECT_EQ(Lines(arrived.out).back(), "-0.998,4.4,#C0C0C0,Diverging,,,,,,1");
    // The count reads the transient without an analysis beside it.
    const Ran alone = RunBatch(cell + " --transient 20000");
    ASSERT_EQ(alone.status, 0) << alone.out;
    EXPECT_EQ(Lines(alone.out).back(), "-0.998,4.4,#C0C0C0,Diverging,1");
}

}  // namespace
}  // namespace orbitscope
