// The run's thread: numeric environment, the job, and the hand-back to the window's thread.
#include "ui/BackgroundRun.h"

#include <QMetaObject>

#include "platform/FloatingPoint.h"

namespace orbitscope {

BackgroundRun::BackgroundRun(QObject* parent) : QObject(parent) {}

BackgroundRun::~BackgroundRun() {
    // The worker captures this and writes to members, so it must end before they are destroyed;
    // destroying a joinable std::thread would also terminate the program.
    StopAndWait();
}

void BackgroundRun::Start(FormInputs inputs, Job job, int threads) {
    // Waits for an earlier worker without asking it to stop. The resets below would otherwise race
    // with it, and assigning over a joinable std::thread terminates the program.
    Join();
    inputs_ = std::move(inputs);
    stop_.store(false);
    done_.store(0);
    total_.store(0);
    error_ = nullptr;
    clock_.start();
    thread_ = std::thread([this, job = std::move(job), threads] {
        SetNumericEnvironment();
        RunOptions options;
        options.threads = threads;
        options.stopRequested = &stop_;
        options.onProgress = [this](std::uint64_t done, std::uint64_t total) {
            total_.store(total, std::memory_order_relaxed);
            done_.store(done, std::memory_order_relaxed);
        };
        const Form form{inputs_, channel_.Memo1(), channel_.Series1()};
        try {
            job(form, options);
        } catch (...) {
            // An exception that escapes a thread's function ends the program, so it is stored
            // here.
            error_ = std::current_exception();
            SetNumericEnvironment();
        }
        // Queued because a thread cannot join itself: Join and Finished run later, in this
        // object's own thread.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (!Running()) return;  // already joined by StopAndWait
                Join();
                emit Finished();
            },
            Qt::QueuedConnection);
    });
}

void BackgroundRun::Join() {
    if (thread_.joinable()) thread_.join();
}

void BackgroundRun::StopAndWait() {
    RequestStop();
    Join();
}

}  // namespace orbitscope
