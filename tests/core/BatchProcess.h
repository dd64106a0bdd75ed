// The batch binary run from a test: its exit status and what it writes, and the files around it.
#pragma once

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace orbitscope::testing {

struct Ran {
    int status;  // -1: ended by a signal
    std::string out;
};

// Runs a shell command and captures its standard output.
inline Ran Capture(const std::string& command) {
    FILE* pipe = popen(command.c_str(), "r");
    Ran ran{-1, {}};
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) ran.out.append(buffer, n);
    const int status = pclose(pipe);
    ran.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return ran;
}

// The tool with `arguments`, its standard error captured after its output.
inline Ran RunBatch(const std::string& arguments) {
    return Capture(std::string(ORBITSCOPE_BATCH_BINARY) + " " + arguments + " 2>&1");
}

// The sanitizers' shadow memory needs far more than any limit below: their builds run without.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr bool kMemoryLimited = false;
#else
inline constexpr bool kMemoryLimited = true;
#endif

// The tool with `arguments` in an address space of `mebibytes` (when kMemoryLimited), its
// standard error after its output: memory taken from what an input merely claims fails there.
inline Ran RunBatchWithin(int mebibytes, const std::string& arguments) {
    const std::string limit =
        kMemoryLimited ? "ulimit -v " + std::to_string(mebibytes << 10) + " && " : "";
    return Capture(limit + "exec " + ORBITSCOPE_BATCH_BINARY + " " + arguments + " 2>&1");
}

inline std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

inline std::string TempPath(const char* name) {
    return ::testing::TempDir() + "/orbitscope-" + name;
}

// The running test's name, fit for a file's: tests may run at once, each its own process, and
// each keeps to files of its own.
inline std::string OwnName() {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(test->test_suite_name()) + "." + test->name();
    std::replace(name.begin(), name.end(), '/', '-');
    return name;
}

// A file of the running test's own: `name` after the test's.
inline std::string OwnPath(const std::string& name) {
    return TempPath((OwnName() + "-" + name).c_str());
}

// A CSV line's fields, the last one empty when the line ends in a comma.
inline std::vector<std::string> CsvFields(const std::string& line) {
    std::vector<std::string> fields;
    std::stringstream in(line);
    for (std::string field; std::getline(in, field, ',');) fields.push_back(field);
    if (!line.empty() && line.back() == ',') fields.emplace_back();
    return fields;
}

// `texts` with the text of `key` replaced by `text`.
template <class Texts>
Texts WithText(Texts texts, const std::string& key, const std::string& text) {
    for (auto& [name, value] : texts) {
        if (name == key) value = text;
    }
    return texts;
}

}  // namespace orbitscope::testing
