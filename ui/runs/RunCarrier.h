// The carrying of the window's runs: a Start, a recompute of the view and the analyses over the
// picture go on a thread of their own while the window stays alive; their output is drained
// onto the chart and the results list, progress shown, errors reported, and the pictures kept
// in the history. It also holds the picture on the chart: the inputs and the state that made it.
#pragma once

#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>
#include <utility>

#include "modes/ComputationState.h"
#include "platform/Box.h"
#include "platform/Form.h"
#include "platform/WorkerPool.h"
#include "ui/runs/BackgroundRun.h"
#include "ui/runs/Picture.h"
#include "ui/runs/ViewHistory.h"

class QCustomPlot;
class QPlainTextEdit;

namespace orbitscope {

class ChartController;
class StatusLabel;

// What a run needs of the window's other controls.
struct RunControls {
    StatusLabel* status = nullptr;      // the status line
    QPlainTextEdit* results = nullptr;  // the results list
    // Read-only inputs and the Start button off while a run goes, and back.
    std::function<void(bool locked)> lockInputs;
    // The name a message gives `box`, which gets the focus to be put right.
    std::function<QString(Box box)> pointAtBox;
};

class RunCarrier : public QObject {
    Q_OBJECT
  public:
    RunCarrier(ChartController& chart, RunControls controls, QObject* parent);
    ~RunCarrier() override;

    ComputationState& State() { return state_; }
    const ComputationState& State() const { return state_; }
    // The inputs that made what the chart shows: the last Start's, or those a recompute of
    // the view formed from them.
    const FormInputs& RunInputs() const { return runInputs_; }
    // a1 of the bifurcation diagram shown, which a recompute keeps while its box is replaced.
    Extended DiagramA1() const { return state_.engine.A1; }

    bool Running() const;
    // Whether the last Start or recompute of the view ended without an error or a stop.
    bool LastRunWhole() const { return lastRunWhole_; }
    // Threads of a scan; the hardware's count unless set. The pool is kept from run to run, so
    // a Start begins its orbits at once.
    void SetRunThreads(int threads);
    void StopRun();
    // Stops a run under way and waits for it, as the window closes.
    void StopAndWait();

    // A new picture from `inputs`, from the automatic ranges; never while a run goes.
    void Start(FormInputs inputs);
    // Recomputes what the chart shows with the inputs that made it, at the pixels' scale: the
    // region scan's visible rectangle, the bifurcation diagram's visible a2 range.
    void RecomputeView();
    // The same at a cell a pixel of `pixels`, another plot of the same picture, which both
    // then show whole (CellPerPixelRecomputeOf).
    void RecomputeView(QCustomPlot& pixels);
    // Whether the chart shows a kept picture of such a mode, and no run goes.
    bool CanRecomputeView() const;
    // A recompute of the view as it is now, after a zoom or a pan, which replaces one under way;
    // at the pixels of `pixels`, the chart's unless given.
    void RequestRecompute();
    void RequestRecompute(QCustomPlot& pixels);
    // The pictures shown before and after, and the last Start's; never while a run goes.
    void ViewBack();
    void ViewForward();
    void ViewHome();
    bool CanGo(ViewMove move) const;
    // What view `view` computed over the picture shown, kept with it in the history; and what
    // was kept, none if nothing or the picture is not kept.
    void KeepView(std::size_t view, std::shared_ptr<const ViewResult> result) {
        history_.KeepView(view, std::move(result));
    }
    std::shared_ptr<const ViewResult> KeptView(std::size_t view) const;
    // A computation over what the chart shows that is not a Start: it runs as one does (the
    // inputs locked, progress, Stop and Esc, errors reported) on the last run's inputs and a
    // copy of the state, adds nothing to the chart, the results or the history, and `done` is
    // called on the window's thread when it has ended without an error, `failed` when it was
    // stopped or its error has been reported. Never while a run goes.
    void StartAnalysis(BackgroundRun::Job job, std::function<void()> done,
                       std::function<void()> failed = nullptr);
    // As BackgroundRun::SetJobWrapper, for the runs carried here.
    void SetJobWrapper(BackgroundRun::JobWrapper wrap) { run_->SetJobWrapper(std::move(wrap)); }

  signals:
    // A run has ended and everything it added is on the controls.
    void RunFinished();
    // An analysis has ended, with or without an error.
    void AnalysisEnded();
    // A picture begins to replace the one shown, or is all on the chart.
    void PictureChanged(const orbitscope::NewPicture& picture);

  private:
    void Recompute(PictureCause cause, QCustomPlot& pixels);
    void StartRun(FormInputs inputs, BackgroundRun::Job job, PictureCause cause, bool tiled);
    // The inputs locked and the job started on the run's thread, its output drained.
    void Launch(FormInputs inputs, BackgroundRun::Job job);
    void Go(ViewMove move);
    void TakeRunOutput(QCustomPlot::RefreshPriority priority, bool runEnded);
    void ShowProgress();
    void OnRunFinished();
    // The status line and the message box for the error that ended a run.
    void ReportRunError(const std::exception_ptr& error);
    WorkerPool* PoolForRun();

    ChartController& chart_;
    RunControls controls_;
    ComputationState state_;
    FormInputs runInputs_;
    BackgroundRun* run_;
    QTimer drain_;
    int threads_;
    std::unique_ptr<WorkerPool> pool_;
    ViewHistory history_;
    ChartView shown_;                           // what the run under way has drawn so far
    PictureCause cause_ = PictureCause::Start;  // of the run under way
    bool recomputeNext_ = false;                // once the recompute under way has stopped
    QCustomPlot* recomputePixels_ = nullptr;    // at whose pixels
    bool lastRunWhole_ = false;                 // no error or stop ended the last run
    std::function<void()> analysisDone_;        // set while the run is an analysis
    std::function<void()> analysisFailed_;
};

}  // namespace orbitscope
