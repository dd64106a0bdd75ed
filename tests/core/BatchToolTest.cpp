// The batch binary end to end: its CSV, its results file, its exit codes.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>

namespace {

struct Ran {
    int status;
    std::string out;
};

// Runs a shell command and captures its standard output.
Ran Capture(const std::string& command) {
    FILE* pipe = popen(command.c_str(), "r");
    Ran ran{-1, {}};
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) ran.out.append(buffer, n);
    const int status = pclose(pipe);
    ran.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return ran;
}

Ran RunBatch(const std::string& arguments) {
    return Capture(std::string(ORBITSCOPE_BATCH_BINARY) + " " + arguments + " 2>&1");
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::string TempPath(const char* name) {
    return ::testing::TempDir() + "/orbitscope-" + name;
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

TEST(BatchTool, BadTextsAndRefusedStepsAreRunErrors) {
    const Ran text = RunBatch("--eps abc");
    EXPECT_EQ(text.status, 1);
    EXPECT_NE(text.out.find("\"abc\""), std::string::npos) << text.out;
    EXPECT_EQ(RunBatch("--step 0").status, 1);
}

// A run long enough for the bar to be drawn: two million orbits on one thread.
constexpr const char* kLongRun = "--threads 1 --a2-to 0 --step 0,005 --points /dev/null";

TEST(BatchTool, ShowsProgressOnlyOnATerminal) {
    const Ran piped = RunBatch(kLongRun);
    ASSERT_EQ(piped.status, 0) << piped.out;
    EXPECT_EQ(piped.out, "");

    // script(1) gives the tool a terminal for its standard error.
    const std::string command =
        "script -qec '" + std::string(ORBITSCOPE_BATCH_BINARY) + " " + kLongRun + "' /dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    std::string shown;
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) shown.append(buffer, n);
    EXPECT_EQ(pclose(pipe), 0);
    EXPECT_NE(shown.find("%  осталось"), std::string::npos) << shown;
}

struct UsageCase {
    const char* arguments;
    int status;
};

void PrintTo(const UsageCase& row, std::ostream* out) {
    *out << "'" << row.arguments << "'";
}

class BatchUsage : public ::testing::TestWithParam<UsageCase> {};

TEST_P(BatchUsage, ExitsWithItsStatus) {
    const Ran ran = RunBatch(GetParam().arguments);
    EXPECT_EQ(ran.status, GetParam().status) << ran.out;
    if (GetParam().status == 2) {
        EXPECT_NE(ran.out.find("Usage:"), std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(Options, BatchUsage,
                         ::testing::Values(UsageCase{"--help", 0}, UsageCase{"--version", 0},
                                           UsageCase{"--bogus 1", 2}, UsageCase{"--mode 4", 2},
                                           UsageCase{"--equation five", 2},
                                           UsageCase{"--threads 0", 2}, UsageCase{"--eps", 2},
                                           UsageCase{"--threads=3 --mode=region", 0}));

}  // namespace
