// Threads kept from one piece of spread-out work to the next. Starting a thread while others
// fault in fresh memory can take milliseconds, so a program that spreads several phases over
// every core starts its threads once, before the memory grows.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace orbitscope {

class WorkerPool {
  public:
    // Raises std::system_error when a thread cannot be started; none is left running then.
    explicit WorkerPool(int threads);
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;
    ~WorkerPool();  // waits for the job under way

    int Size() const { return static_cast<int>(threads_.size()); }
    // Runs `job` once on every thread of the pool, after the job before it has ended. The job
    // must not throw: it catches and hands over its own errors.
    void Start(std::function<void()> job);
    // Returns when every thread has ended the job last started.
    void Wait();

  private:
    void Serve();
    void End();  // tells the threads to end and joins them

    std::mutex mutex_;
    std::condition_variable changed_;
    std::function<void()> job_;
    std::uint64_t generation_ = 0;  // jobs started
    int running_ = 0;               // threads still in the current job
    bool ending_ = false;
    std::vector<std::jthread> threads_;  // last: started once the fields above exist
};

}  // namespace orbitscope
