// A progress bar on a terminal: percent done and the estimated time left, redrawn in place.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>

namespace orbitscope {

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

}  // namespace orbitscope
