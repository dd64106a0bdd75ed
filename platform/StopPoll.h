// The stop request a thread's long loops look at. A run's workers set it for the cells they
// compute, and the orbits of the analyses poll it every few thousand steps, so that a stop ends
// even an orbit of 10^9 steps at once without every analysis taking the flag as an argument.
#pragma once

#include <atomic>
#include <cstdint>

namespace orbitscope {

// Makes `flag` the calling thread's stop request while it lives (none: never stopped).
class StopScope {
  public:
    explicit StopScope(const std::atomic<bool>* flag);
    ~StopScope();
    StopScope(const StopScope&) = delete;
    StopScope& operator=(const StopScope&) = delete;

  private:
    const std::atomic<bool>* outer_;
};

// A step takes some 35 ns: a look every 4096 steps is 0.15 ms apart and costs nothing seen.
inline constexpr std::uint64_t kStepsPerStopPoll = 4096;

// The calling thread's stop request, as StopScope sets it.
extern thread_local constinit const std::atomic<bool>* stopOfThisThread;

[[noreturn]] void ThrowStopped();

// Raises RunStopped when the calling thread's stop request is set. Inline, and calling only to
// raise: a call that returns would cost a loop of Extended values their x87 registers.
inline void PollStop() {
    const std::atomic<bool>* flag = stopOfThisThread;
    if (flag != nullptr && flag->load(std::memory_order_relaxed)) [[unlikely]] {
        ThrowStopped();
    }
}

// Polls at step `n` of a loop when it is one of every kStepsPerStopPoll, the first included.
inline void PollStopAt(std::uint64_t n) {
    if (n % kStepsPerStopPoll == 0) [[unlikely]] {
        PollStop();
    }
}

}  // namespace orbitscope
