// A pool runs each job once on every one of its threads, one job after the other.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
#include <thread>

#include "platform/WorkerPool.h"

namespace orbitscope {
namespace {

TEST(WorkerPool, RunsEachJobOnceOnEveryThread) {
    for (const int size : {1, 3, 8}) {
        WorkerPool pool(size);
        ASSERT_EQ(pool.Size(), size);
        for (int job = 0; job < 3; ++job) {
            std::mutex mutex;
            // A multiset keeps repeated ids: with 3 threads, one running twice gives a size of 3
            // or more but fewer distinct ids.
            std::multiset<std::thread::id> ran;
            pool.Start([&] {
                std::lock_guard lock(mutex);
                ran.insert(std::this_thread::get_id());
            });
            // Until this returns the workers may still be writing to `ran`, which is read below
            // without the lock.
            pool.Wait();
            EXPECT_EQ(ran.size(), static_cast<std::size_t>(size)) << size << " threads";
            EXPECT_EQ(std::set(ran.begin(), ran.end()).size(), ran.size()) << "a thread ran twice";
            EXPECT_EQ(ran.count(std::this_thread::get_id()), 0u) << "ran on the caller";
        }
    }
}

TEST(WorkerPool, AJobStartsOnlyAfterTheOneBeforeHasEnded) {
    WorkerPool pool(4);
    std::atomic<int> inFirst{0};
    std::atomic<bool> release{false}, overlapped{false};
    pool.Start([&] {
        ++inFirst;
        while (!release) std::this_thread::yield();
        // Comes after the release, so the count cannot fall before the releaser has seen it reach
        // 4.
        --inFirst;
    });
    // A thread of its own lets the first job end even if the second Start blocks until then.
    std::jthread releaser([&] {
        while (inFirst < 4) std::this_thread::yield();
        release = true;
    });
    pool.Start([&] {
        if (inFirst != 0) overlapped = true;
    });
    pool.Wait();
    EXPECT_FALSE(overlapped);
}

// The job is held until the pool is being ended: an ending that did not wait would find it
// unfinished.
TEST(WorkerPool, EndingWaitsForTheJobUnderWay) {
    std::atomic<int> finished{0};
    std::atomic<bool> ending{false};
    {
        WorkerPool pool(3);
        pool.Start([&] {
            ending.wait(false);
            ++finished;
        });
        ending = true;
        ending.notify_all();
    }
    EXPECT_EQ(finished, 3);
}

}  // namespace
}  // namespace orbitscope
