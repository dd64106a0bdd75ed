// The main window Form1: its controls come from Unit1.ui; the three handlers adapt the window
// to the selectors and start a run, which goes on a thread of its own while the window stays
// alive, shows progress and can be stopped.
#pragma once

#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

#include "modes/ComputationState.h"
#include "platform/Form.h"
#include "platform/WorkerPool.h"
#include "ui/runs/BackgroundRun.h"
#include "ui/runs/ViewHistory.h"
#include "ui_Unit1.h"

class QShortcut;

namespace orbitscope {
class ChartController;
class ExploreActions;
class RadioGroup;
class TPointSeries;
}  // namespace orbitscope

class TForm1 : public QWidget, public Ui::TForm1 {
    Q_OBJECT
  public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    // The plot's one series, inside Chart1.
    orbitscope::TPointSeries* Series1 = nullptr;

    int Equation() const;  // RadioGroup1's item index
    int WorkMode() const;  // RadioGroup2's item index
    orbitscope::RadioGroup& Group1() const { return *group1_; }
    orbitscope::RadioGroup& Group2() const { return *group2_; }
    orbitscope::ChartController& Chart() const { return *chart_; }

    // The texts of the boxes and the selectors' indices, as a run reads them.
    orbitscope::FormInputs Inputs() const;
    orbitscope::ComputationState& State() { return state_; }
    // The inputs that made what the chart shows: the last Start's, or those a recompute of
    // the view formed from them.
    const orbitscope::FormInputs& RunInputs() const { return runInputs_; }
    orbitscope::ExploreActions& Explore() const { return *explore_; }

    bool Running() const;
    // Whether the last Start or recompute of the view ended without an error or a stop.
    bool LastRunWhole() const { return lastRunWhole_; }
    // Threads of a scan; the hardware's count unless set. The window keeps them from run to
    // run, so a Start begins its orbits at once.
    void SetRunThreads(int threads);
    void StopRun();
    // Recomputes what the chart shows with the inputs that made it, at the pixels' scale: the
    // region scan's visible rectangle, the bifurcation diagram's visible a2 range.
    void RecomputeView();
    // Whether the chart shows a kept picture of such a mode, and no run goes.
    bool CanRecomputeView() const;
    // A recompute of the view as it is now, which replaces one under way.
    void RequestRecompute();
    // The pictures shown before and after, and the last Start's; never while a run goes.
    void ViewBack();
    void ViewForward();
    void ViewHome();
    bool CanGo(orbitscope::ViewMove move) const;
    // A computation over what the chart shows that is not a Start: it runs as one does (the
    // inputs locked, progress, Stop and Esc, errors reported) on the last run's inputs and a
    // copy of the state, adds nothing to the chart, the results or the history, and `done` is
    // called on the window's thread when it has ended without an error, `failed` when it was
    // stopped or its error has been reported. Never while a run goes.
    void StartAnalysis(orbitscope::BackgroundRun::Job job, std::function<void()> done,
                       std::function<void()> failed = nullptr);

  public slots:
    void Button1Click();
    void RadioGroup1Click();
    void RadioGroup2Click();

  signals:
    // A run has ended and everything it added is on the controls.
    void RunFinished();
    // A picture from the history is on the chart again.
    void ViewRestored();
    // An analysis has ended, with or without an error.
    void AnalysisEnded();

  protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void StartRun(orbitscope::FormInputs inputs, orbitscope::BackgroundRun::Job job, bool viewScan,
                  bool tiled);
    void Restore(const orbitscope::ChartView* view);
    void FitFrame(int triesLeft);
    void LockInputs(bool locked);
    void TakeRunOutput(QCustomPlot::RefreshPriority priority, bool runEnded);
    void ShowProgress();
    void OnRunFinished();
    // The status line and the message box for the error that ended a run.
    void ReportRunError(const std::exception_ptr& error);
    orbitscope::WorkerPool* PoolForRun();

    orbitscope::ComputationState state_;
    orbitscope::FormInputs runInputs_;
    orbitscope::ExploreActions* explore_ = nullptr;
    orbitscope::RadioGroup* group1_ = nullptr;
    orbitscope::RadioGroup* group2_ = nullptr;
    orbitscope::ChartController* chart_ = nullptr;
    orbitscope::BackgroundRun* run_ = nullptr;
    QTimer drain_;
    QShortcut* escape_ = nullptr;
    int threads_;
    std::unique_ptr<orbitscope::WorkerPool> pool_;
    bool fitted_ = false;
    orbitscope::ViewHistory history_;
    orbitscope::ChartView shown_;         // what the run under way has drawn so far
    bool recomputeNext_ = false;          // once the recompute under way has stopped
    bool viewScan_ = false;               // the run is a recompute of the view
    bool lastRunWhole_ = false;           // no error or stop ended the last run
    std::function<void()> analysisDone_;  // set while the run is an analysis
    std::function<void()> analysisFailed_;
};

// The one window, from its creation to the end of the program.
extern TForm1* Form1;
