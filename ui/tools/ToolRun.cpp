/*
 * Runs a tool window's jobs one at a time in the background and shows how they go. Start launches
 * a job at once or, during a run, stores it and asks the run to stop; OnFinished then launches the
 * stored one and says nothing of the run it replaced. With none stored, it reports the outcome
 * through the status line and signals. The button, Esc and closing the window all lead to Stop,
 * which also forgets the stored job.
 */
#include "ui/tools/ToolRun.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include <thread>
#include <utility>

#include "platform/Errors.h"
#include "ui/runs/ErrorReport.h"

namespace orbitscope {

namespace {
constexpr int kProgressMilliseconds = 100;
}  // namespace

ToolRun::ToolRun(QWidget* window)
    : QObject(window),
      status_(new QLabel),
      stop_(new QPushButton(QStringLiteral("Стоп"))),
      foot_(new QHBoxLayout),
      run_(new BackgroundRun(this)) {
    status_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    stop_->setEnabled(false);
    foot_->addWidget(status_, 1);
    foot_->addWidget(stop_);
    const int threads = static_cast<int>(std::thread::hardware_concurrency());
    // With a single hardware thread, or a count reported as 0 for unknown, there is no pool and
    // runs are given a null one.
    if (threads > 1) pool_ = std::make_unique<WorkerPool>(threads);
    connect(stop_, &QPushButton::clicked, this, &ToolRun::Stop);
    connect(run_, &BackgroundRun::Finished, this, &ToolRun::OnFinished);
    progress_.setInterval(kProgressMilliseconds);
    connect(&progress_, &QTimer::timeout, this, [this] {
        // A total of 0 gives nothing to measure progress against, so the text is left alone.
        if (const std::uint64_t total = run_->Total(); total > 0) {
            status_->setText(ProgressText(run_->Done(), total));
        }
    });
    window->installEventFilter(this);
}

ToolRun::~ToolRun() {
    // The run's thread uses the pool, which goes before the run, a child, does.
    run_->StopAndWait();
}

void ToolRun::Start(FormInputs inputs, BackgroundRun::Job job) {
    if (Running()) {
        // Replaces a request still waiting: of three quick calls, the first job is stopped, the
        // second never runs and the third follows.
        next_ = Request{std::move(inputs), std::move(job)};
        run_->RequestStop();
    } else {
        Launch({std::move(inputs), std::move(job)});
    }
}

void ToolRun::Stop() {
    emit Stopping();
    // Without this, OnFinished would launch the waiting request as soon as the stopped run ended.
    next_.reset();
    if (Running()) run_->RequestStop();
}

void ToolRun::Launch(Request request) {
    run_->Start(std::move(request.inputs), ComputationState{}, std::move(request.job), pool_.get());
    status_->clear();
    stop_->setEnabled(true);
    progress_.start();
}

void ToolRun::OnFinished() {
    // Emptying `next_` first makes the request run only once. Returning here skips Succeeded and
    // Ended, so listeners hear only of the last job, and the timer and button stay on for it.
    if (std::optional<Request> next = std::exchange(next_, std::nullopt)) {
        Launch(std::move(*next));
        return;
    }
    progress_.stop();
    stop_->setEnabled(false);
    try {
        // Rethrown so that the handlers can tell a stop from a failure: a stop only sets the
        // status line, while a failure is also passed to ReportError.
        if (const std::exception_ptr error = run_->Error()) std::rethrow_exception(error);
        emit Succeeded();
    } catch (const RunStopped& stopped) {
        status_->setText(MessageOf(stopped));
    } catch (const std::exception& failure) {
        status_->setText(MessageOf(failure));
        ReportError(MessageOf(failure));
    }
    emit Ended();
}

bool ToolRun::eventFilter(QObject* watched, QEvent* event) {
    const auto escape = [event] { return static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape; };
    switch (event->type()) {
        case QEvent::ShortcutOverride:
            // Taken here, Esc comes to the window as a key, whichever control has the focus.
            if (escape()) {
                event->accept();
                return true;
            }
            break;
        case QEvent::KeyPress:
            if (escape()) {
                Stop();
                return true;
            }
            break;
        case QEvent::Close:
            // Only the run is stopped here; the event itself goes on, so the window closes as
            // usual.
            Stop();
            break;
        default:
            break;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace orbitscope
