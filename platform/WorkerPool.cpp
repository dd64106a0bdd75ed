#include "platform/WorkerPool.h"

namespace orbitscope {

WorkerPool::WorkerPool(int threads) {
    threads_.reserve(static_cast<std::size_t>(threads));
    try {
        for (int i = 0; i < threads; ++i) threads_.emplace_back([this] { Serve(); });
    } catch (...) {
        // A thread that cannot start (no room for its stack): those started end before the
        // error leaves, or their join would wait for them for ever.
        End();
        throw;
    }
}

WorkerPool::~WorkerPool() {
    Wait();
    End();
}

void WorkerPool::End() {
    {
        std::lock_guard lock(mutex_);
        ending_ = true;
    }
    changed_.notify_all();
    threads_.clear();
}

void WorkerPool::Start(std::function<void()> job) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return running_ == 0; });
    job_ = std::move(job);
    running_ = Size();
    ++generation_;
    changed_.notify_all();
}

void WorkerPool::Wait() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return running_ == 0; });
}

void WorkerPool::Serve() {
    std::uint64_t done = 0;
    std::unique_lock lock(mutex_);
    for (;;) {
        // Comparing generations keeps a fast thread from running the same job twice.
        changed_.wait(lock, [&] { return ending_ || generation_ != done; });
        if (ending_) return;
        done = generation_;
        lock.unlock();
        job_();  // not changed before every thread has ended it
        lock.lock();
        if (--running_ == 0) changed_.notify_all();
    }
}

}  // namespace orbitscope
