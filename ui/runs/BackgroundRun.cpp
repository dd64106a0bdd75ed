// The run's thread: numeric environment, the job, and the hand-back to the window's thread.
#include "ui/runs/BackgroundRun.h"

#include <QMetaObject>

#include "platform/FloatingPoint.h"

namespace orbitscope {

// Carries one job at a time on its own thread and hands the outcome back to the thread this object
// lives in. Start joins any earlier thread, resets the counters and moves inputs and state into
// the new one. While the job goes, output passes through the channel and progress through atomics;
// state and error are stored only after the join, so reading them needs no lock.
BackgroundRun::BackgroundRun(QObject* parent) : QObject(parent) {}

BackgroundRun::~BackgroundRun() {
    StopAndWait();
}

void BackgroundRun::Start(FormInputs inputs, ComputationState state, Job job, WorkerPool* pool) {
    Join();
    stop_.store(false);
    done_.store(0);
    total_.store(0);
    error_ = nullptr;
    clock_.start();
    if (wrap_) job = wrap_(std::move(job));
    // The thread owns its inputs and state; both come back by value in the queued hand-back.
    thread_ = std::thread([this, inputs = std::move(inputs), state = std::move(state),
                           job = std::move(job), pool]() mutable {
        SetNumericEnvironment();
        RunOptions options;
        options.pool = pool;
        options.stopRequested = &stop_;
        options.onProgress = [this](std::uint64_t done, std::uint64_t total) {
            total_.store(total, std::memory_order_relaxed);
            done_.store(done, std::memory_order_relaxed);
        };
        std::exception_ptr error;
        try {
            job(state, Form{inputs, channel_.Memo1(), channel_.Series1()}, options);
        } catch (...) {
            error = std::current_exception();
            SetNumericEnvironment();
        }
        // Queued because a thread cannot join itself: the lambda runs later on this object's
        // thread, joins there, and only then publishes the state.
        QMetaObject::invokeMethod(
            this,
            [this, state = std::move(state), error]() mutable {
                if (!Running()) return;  // already joined by StopAndWait
                Join();
                state_ = std::move(state);
                error_ = error;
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

// Integer division rounds down: 37 of 150 is 3700 / 150, shown as 24 %.
QString ProgressText(std::uint64_t done, std::uint64_t total) {
    return QStringLiteral("Выполнено %1 %").arg(done * 100 / total);
}

}  // namespace orbitscope
