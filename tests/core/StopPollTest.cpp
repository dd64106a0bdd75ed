// The stop request inside long orbits: every analysis that follows an orbit for many steps
// ends at once when its thread's stop is set, and a run spread over threads stops a cell's
// orbit part way instead of waiting for it.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "RunOn.h"
#include "engine/Attractor.h"
#include "engine/Lyapunov.h"
#include "engine/OrbitSample.h"
#include "engine/TrueCycle.h"
#include "modes/SpreadCells.h"
#include "platform/StopPoll.h"

namespace orbitscope {
namespace {

using testing::StoppedBy;

// The logistic map at r = 3,5 from x = 0,2: bounded for ever, a 4-cycle.
constexpr MapParameters kLogistic{1, -3.5L, 3.5L, 0};
constexpr MapPoint kStart{0.2L, 0.2L};
constexpr unsigned kEndless = 1'000'000'000;  // some 35 s of steps

struct LongOrbit {
    const char* name;
    std::function<void(unsigned steps)> follow;  // an orbit of about `steps` steps
};

void PrintTo(const LongOrbit& row, std::ostream* out) {
    *out << row.name;
}

const LongOrbit kLongOrbits[] = {
    {"SampleTransient",
     [](unsigned n) {
         std::vector<Extended> x;
         SampleOrbit(kLogistic, kStart, n, 1, x);
     }},
    {"SampleRecorded",
     [](unsigned n) {
         std::vector<Extended> x;
         SampleOrbit(kLogistic, kStart, 0, n / 1000, x);
     }},
    {"LyapunovTransient",
     [](unsigned n) {
         ComputeLyapunov(kLogistic, kStart, {n, 1});
     }},
    {"LyapunovLength",
     [](unsigned n) {
         ComputeLyapunov(kLogistic, kStart, {0, n});
     }},
    {"TrueCycleTransient", [](unsigned n) { FindTrueCycle(kLogistic, kStart, n); }},
    {"AttractorTransient",
     [](unsigned n) {
         IdentifyAttractor(kLogistic, kStart, {n, 10});
     }},
};

class StopInsideAnOrbit : public ::testing::TestWithParam<LongOrbit> {};

TEST_P(StopInsideAnOrbit, EndsItWhenTheThreadsStopIsSet) {
    const std::atomic<bool> stop{true};
    const StopScope scope(&stop);
    EXPECT_THROW(GetParam().follow(kEndless), RunStopped);
}

TEST_P(StopInsideAnOrbit, LetsItRunWhileTheStopIsClear) {
    const std::atomic<bool> stop{false};
    const StopScope scope(&stop);
    EXPECT_NO_THROW(GetParam().follow(100'000));
}

INSTANTIATE_TEST_SUITE_P(Analyses, StopInsideAnOrbit, ::testing::ValuesIn(kLongOrbits),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(StopScope, IsTheThreadsOwnAndEndsWithItsScope) {
    const std::atomic<bool> stop{true};
    {
        const StopScope scope(&stop);
        EXPECT_THROW(PollStop(), RunStopped);
        std::thread other([] { EXPECT_NO_THROW(PollStop()); });
        other.join();
        {
            const StopScope inner(nullptr);
            EXPECT_NO_THROW(PollStop());
        }
        EXPECT_THROW(PollStop(), RunStopped);
    }
    EXPECT_NO_THROW(PollStop());
}

// The workers see the run's stop inside a cell: the one endless orbit ends, not done.
TEST(StopInsideAnOrbit, EndsASpreadRunsCellPartWay) {
    std::atomic<bool> stop{false};
    std::atomic<bool> started{false}, finished{false};
    std::thread stopper([&] {
        started.wait(false);  // a cell's orbit, which never ends by itself, has begun
        stop = true;
    });
    EXPECT_THROW(SpreadCells(2, StoppedBy(stop, 2),
                             [&](std::uint64_t) {
                                 started = true;
                                 started.notify_one();
                                 ComputeLyapunov(kLogistic, kStart, {0, kEndless});
                                 finished = true;
                             }),
                 RunStopped);
    stopper.join();
    EXPECT_FALSE(finished);
}

}  // namespace
}  // namespace orbitscope
