// A tool window's own runs, on every thread, with a progress line and a «Стоп» button under
// its picture and Esc as the window's own key (the main window's Esc would otherwise make the
// key ambiguous and stop neither). A newer request stops the run under way and starts once it
// has ended; what the stopped run found is dropped. Closing the window stops the run.
#pragma once

#include <QObject>
#include <QTimer>

#include <memory>
#include <optional>
#include <utility>

#include "platform/Form.h"
#include "platform/WorkerPool.h"
#include "ui/runs/BackgroundRun.h"

class QHBoxLayout;
class QLabel;
class QPushButton;
class QWidget;

namespace orbitscope {

class ToolRun : public QObject {
    Q_OBJECT
  public:
    explicit ToolRun(QWidget* window);
    ~ToolRun() override;

    // The progress line beside the button, for the window to place under its picture.
    QHBoxLayout* Foot() const { return foot_; }
    QLabel* Status() const { return status_; }
    QPushButton* StopButton() const { return stop_; }
    bool Running() const { return run_->Running(); }

    // Runs `job` over `inputs`, after the run under way has stopped if there is one.
    void Start(FormInputs inputs, BackgroundRun::Job job);
    // Stops the run under way, and drops a request waiting for it.
    void Stop();
    // As BackgroundRun::SetJobWrapper, for the window's runs.
    void SetJobWrapper(BackgroundRun::JobWrapper wrap) { run_->SetJobWrapper(std::move(wrap)); }

  signals:
    // Stop was asked for, by the button, Esc, the window's close or a call.
    void Stopping();
    // The last job requested has ended without an error; Ended follows.
    void Succeeded();
    // A run has ended: done, stopped or failed, its status shown.
    void Ended();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    struct Request {
        FormInputs inputs;
        BackgroundRun::Job job;
    };
    void Launch(Request request);
    void OnFinished();

    QLabel* status_;
    QPushButton* stop_;
    QHBoxLayout* foot_;
    std::unique_ptr<WorkerPool> pool_;
    BackgroundRun* run_;
    QTimer progress_;
    std::optional<Request> next_;  // to run once the run under way has stopped
};

}  // namespace orbitscope
