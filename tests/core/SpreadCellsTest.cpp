// Cells spread over threads: every cell computed once, the first failing cell's error, progress
// up to the total, and a stop.
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <vector>

#include "RunOn.h"
#include "ThrowsWith.h"
#include "modes/SpreadCells.h"

namespace orbitscope {
namespace {

using testing::OnPool;
using testing::OnThreads;
using testing::StoppedBy;

// Each cell has its own counter starting at zero, so a skipped cell shows as 0 and a repeated one
// as 2 or more.
TEST(SpreadCells, ComputesEveryCellOnceOnAnyThreadCount) {
    for (const int threads : {1, 3, 8}) {
        std::vector<std::atomic<int>> calls(1000);
        std::uint64_t lastDone = 0, lastTotal = 0;
        RunOptions options = OnThreads(threads);
        // lastDone and lastTotal are plain variables, so the test relies on progress calls that do
        // not overlap, even with eight threads. Two equal reports in a row pass; a falling one
        // fails.
        options.onProgress = [&](std::uint64_t done, std::uint64_t total) {
            EXPECT_GE(done, lastDone);
            lastDone = done;
            lastTotal = total;
        };
        SpreadCells(calls.size(), options, [&](std::uint64_t cell) { ++calls[cell]; });
        for (const std::atomic<int>& count : calls) EXPECT_EQ(count.load(), 1);
        EXPECT_EQ(lastDone, 1000u) << threads << " threads";
        EXPECT_EQ(lastTotal, 1000u);
    }
}

TEST(SpreadCells, RethrowsTheErrorOfTheLowestFailingCell) {
    // One pool serves all twenty rounds, so a run that ends in an error has to leave the workers
    // fit for the next.
    WorkerPool pool(4);
    for (int round = 0; round < 20; ++round) {
        EXPECT_THROW_MSG(
            SpreadCells(500, OnPool(pool),
                        [](std::uint64_t cell) {
                            // 201 of the 500 cells fail: 37 and 300 to 499. Whichever thread
                            // throws first, the caller must get cell 37's error.
                            if (cell == 37 || cell >= 300)
                                throw std::runtime_error("cell " + std::to_string(cell));
                        }),
            std::runtime_error, "cell 37");
    }
}

TEST(SpreadCells, EndsWithRunStoppedWhenAskedToStop) {
    std::atomic<bool> stop{false};
    std::atomic<int> computed{0};
    const RunOptions options = StoppedBy(stop, 4);
    EXPECT_THROW(SpreadCells(100000, options,
                             [&](std::uint64_t cell) {
                                 ++computed;
                                 // Set this early, the stop leaves nearly all of the 100000 cells
                                 // to be skipped.
                                 if (cell == 10) stop = true;
                             }),
                 RunStopped);
    EXPECT_LT(computed.load(), 100000);
}

}  // namespace
}  // namespace orbitscope
