// A progress bar on a terminal: percent done and the estimated time left, redrawn in place.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>

namespace orbitscope {

struct RunOptions;

class ProgressBar {
  public:
    explicit ProgressBar(std::FILE* terminal);
    ~ProgressBar();

    void Update(std::uint64_t done, std::uint64_t total);

  private:
    std::FILE* terminal_;
    std::chrono::steady_clock::time_point start_;
    std::chrono::steady_clock::time_point lastDrawn_;
    bool drawn_ = false;
};

// A bar on standard error that `run` reports its progress to, when `shown`; else none. The
// bar is cleared when it goes, so it goes before any message is written.
std::unique_ptr<ProgressBar> ShowProgress(bool shown, RunOptions& run);

}  // namespace orbitscope
