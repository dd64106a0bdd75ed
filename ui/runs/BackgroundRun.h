// One Start run carried on a thread of its own: the window hands it a snapshot of its inputs
// and a copy of the computation state, takes what it adds through a RunChannel and gets the
// state back when it ends; the run can be stopped at any time. Nothing but the channel and
// the counters is touched by both threads.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>

#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <thread>
#include <utility>

#include "modes/ComputationState.h"
#include "modes/RunOptions.h"
#include "platform/Form.h"
#include "ui/runs/RunChannel.h"

namespace orbitscope {

class BackgroundRun : public QObject {
    Q_OBJECT
  public:
    using Job =
        std::function<void(ComputationState& state, const Form& form, const RunOptions& options)>;

    explicit BackgroundRun(QObject* parent = nullptr);
    ~BackgroundRun() override;

    // Starts `job` on a new thread over `inputs` and `state`, its scan spread over `pool` (on
    // the run's thread alone without one); Finished is emitted on this object's thread.
    void Start(FormInputs inputs, ComputationState state, Job job, WorkerPool* pool);
    // Every job started from now on runs as `wrap` makes it of the job asked for; none runs it
    // as asked. A test holds runs this way, to see one under way however quick the machine.
    using JobWrapper = std::function<Job(Job)>;
    void SetJobWrapper(JobWrapper wrap) { wrap_ = std::move(wrap); }
    bool Running() const { return thread_.joinable(); }

    void RequestStop() { stop_.store(true, std::memory_order_relaxed); }
    // Stops the run and waits for its thread; Finished is not emitted afterwards.
    void StopAndWait();

    RunChannel::Update Take() { return channel_.Take(); }

    std::uint64_t Done() const { return done_.load(std::memory_order_relaxed); }
    std::uint64_t Total() const { return total_.load(std::memory_order_relaxed); }
    double ElapsedSeconds() const {
        return clock_.isValid() ? static_cast<double>(clock_.nsecsElapsed()) * 1e-9 : 0;
    }

    // The error that ended the last run, or null.
    std::exception_ptr Error() const { return error_; }
    // The state as the last run left it, once it has finished.
    const ComputationState& State() const { return state_; }

  signals:
    void Finished();

  private:
    void Join();

    RunChannel channel_;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<std::uint64_t> done_{0};
    std::atomic<std::uint64_t> total_{0};
    std::exception_ptr error_;  // these two are handed back with Finished
    ComputationState state_;
    QElapsedTimer clock_;
    JobWrapper wrap_;
};

// "Выполнено N %" of a run that has done `done` of `total` (which is not 0).
QString ProgressText(std::uint64_t done, std::uint64_t total);

}  // namespace orbitscope
