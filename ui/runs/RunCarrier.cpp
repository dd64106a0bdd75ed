// The runs' thread, their draining onto the controls, their ends and the pictures they leave.
#include "ui/runs/RunCarrier.h"

#include <QPlainTextEdit>

#include <algorithm>
#include <cmath>
#include <thread>
#include <utility>

#include "modes/StartCommand.h"
#include "platform/Errors.h"
#include "ui/chart/Chart.h"
#include "ui/chart/PointSeries.h"
#include "ui/runs/ErrorReport.h"
#include "ui/runs/StatusLabel.h"
#include "ui/runs/ViewScan.h"

namespace orbitscope {

namespace {

// Moves runs between the window's controls and a background thread. Start, the recomputes and
// StartAnalysis all end in Launch, which locks the inputs and starts the drain timer; each tick
// puts the run's new output on the controls and updates the progress. OnRunFinished then unlocks
// the inputs and, for a picture, drains what is left and files it in the history. runInputs_ and
// state_ belong to the picture shown and are what the next recompute or analysis starts from, so a
// move through the history replaces them too.
constexpr int kDrainMilliseconds = 40;
constexpr double kProgressAfterSeconds = 0.3;

// Rethrowing is how the type held by an exception_ptr is found out. The pointer must not be null,
// so callers test it first.
bool StoppedBy(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const RunStopped&) {
        return true;
    } catch (...) {
        return false;
    }
}

// Rounds up before choosing the form, so 0.2 s reads as 1 с and 59.2 s becomes 60, shown as 1 мин
// 0 с.
QString TimeText(double seconds) {
    const auto whole = static_cast<long>(std::ceil(seconds));
    if (whole < 60) return QStringLiteral("%1 с").arg(whole);
    return QStringLiteral("%1 мин %2 с").arg(whole / 60).arg(whole % 60);
}

}  // namespace

RunCarrier::RunCarrier(ChartController& chart, RunControls controls, QObject* parent)
    : QObject(parent),
      chart_(chart),
      controls_(std::move(controls)),
      run_(new BackgroundRun(this)),
      threads_(std::max(1, static_cast<int>(std::thread::hardware_concurrency()))) {
    qRegisterMetaType<NewPicture>();
    PoolForRun();  // started now, not on the first click
    connect(run_, &BackgroundRun::Finished, this, &RunCarrier::OnRunFinished);
    drain_.setInterval(kDrainMilliseconds);
    connect(&drain_, &QTimer::timeout, this, [this] {
        TakeRunOutput(QCustomPlot::rpQueuedReplot, false);
        ShowProgress();
        // Redrawing many points takes a while: keep the window's thread mostly free for the
        // run by drawing less often then.
        const double redraw = chart_.Plot()->replotTime();
        // A 10 ms redraw keeps the 40 ms interval; a 50 ms redraw stretches it to 150 ms.
        drain_.setInterval(std::max(kDrainMilliseconds, static_cast<int>(3 * redraw)));
    });
}

// run_ is a QObject child, deleted only after this class's own members are gone. A job still going
// would then be using a destroyed pool_, so the thread has to end here first.
RunCarrier::~RunCarrier() {
    StopAndWait();
}

bool RunCarrier::Running() const {
    return run_->Running();
}

// Only asks: the run goes on until its job notices the request, and its end still arrives through
// OnRunFinished.
void RunCarrier::StopRun() {
    if (Running()) run_->RequestStop();
}

void RunCarrier::StopAndWait() {
    drain_.stop();
    run_->StopAndWait();
}

// While a run goes, its job holds a raw pointer to the pool, so the new count is only noted and
// Launch applies it to the next run.
void RunCarrier::SetRunThreads(int threads) {
    threads_ = threads;
    if (!Running()) PoolForRun();
}

WorkerPool* RunCarrier::PoolForRun() {
    // One thread needs no pool; a new count replaces it, between runs only.
    if (threads_ <= 1) {
        pool_.reset();
    } else if (!pool_ || pool_->Size() != threads_) {
        pool_ = std::make_unique<WorkerPool>(threads_);
    }
    return pool_.get();
}

void RunCarrier::Start(FormInputs inputs) {
    if (Running()) return;
    // A new picture may lie anywhere: start from the automatic ranges.
    chart_.ResetZoom();
    StartRun(std::move(inputs), RunStart, PictureCause::Start, false);
}

bool RunCarrier::CanRecomputeView() const {
    return !Running() && history_.Shown() != nullptr && RecomputesView(runInputs_.workMode);
}

void RunCarrier::RecomputeView() {
    Recompute(PictureCause::Recompute, *chart_.Plot());
}

void RunCarrier::RecomputeView(QCustomPlot& pixels) {
    Recompute(PictureCause::Recompute, pixels);
}

// Forming the recompute may throw, and Guarded reports that instead of letting it escape into the
// event loop. When there is nothing to recompute, the chart and the axes are left as they were.
void RunCarrier::Recompute(PictureCause cause, QCustomPlot& pixels) {
    Guarded([this, cause, &pixels] {
        if (!CanRecomputeView()) return;
        // Another plot of the picture is the larger one, shown for its cells.
        std::optional<ViewRecompute> recompute =
            &pixels == chart_.Plot() ? ViewRecomputeOf(runInputs_, state_, pixels)
                                     : CellPerPixelRecomputeOf(runInputs_, state_, pixels);
        if (!recompute) return;
        chart_.HoldView();
        if (recompute->ranges) {
            const ShownRanges& ranges = *recompute->ranges;
            for (QCustomPlot* plot : {chart_.Plot(), &pixels}) {
                plot->xAxis->setRange(ranges.xLower, ranges.xUpper);
                plot->yAxis->setRange(ranges.yLower, ranges.yUpper);
            }
        }
        StartRun(std::move(recompute->inputs), std::move(recompute->job), cause, recompute->tiled);
    });
}

void RunCarrier::RequestRecompute() {
    RequestRecompute(*chart_.Plot());
}

// With no run under way the recompute starts at once. During a recompute the request is only
// remembered and the run asked to stop; OnRunFinished then starts the new one from the view as it
// is by then, so several quick zooms end in one recompute, at the pixels of the last request. A
// request during a Start is dropped.
void RunCarrier::RequestRecompute(QCustomPlot& pixels) {
    if (!Running()) {
        Recompute(PictureCause::ZoomRecompute, pixels);
    } else if (cause_ != PictureCause::Start) {
        recomputeNext_ = true;
        recomputePixels_ = &pixels;
        StopRun();
    }
}

bool RunCarrier::CanGo(ViewMove move) const {
    return !Running() && history_.CanGo(move);
}
void RunCarrier::ViewBack() {
    Go(ViewMove::Back);
}
void RunCarrier::ViewForward() {
    Go(ViewMove::Forward);
}
void RunCarrier::ViewHome() {
    Go(ViewMove::Home);
}

std::shared_ptr<const ViewResult> RunCarrier::KeptView(std::size_t view) const {
    const ChartView* shown = history_.Shown();
    if (shown == nullptr) return nullptr;
    const auto kept = shown->views.find(view);
    return kept != shown->views.end() ? kept->second : nullptr;
}

// Puts a kept picture back without a run, all on the window's thread, so both PictureChanged
// signals come from this one call.
void RunCarrier::Go(ViewMove move) {
    if (!CanGo(move)) return;
    const ChartView* view = history_.Go(move);
    if (view == nullptr) return;
    emit PictureChanged({PictureCause::History, false, true});
    chart_.Clear();
    chart_.Series()->SetCellsTiled(view->tiled);
    chart_.Series()->SetRaster(view->raster);
    for (const PointChunk& chunk : view->points) chart_.Append(chunk);
    chart_.HoldView();
    QCustomPlot* plot = chart_.Plot();
    plot->xAxis->setRange(view->x);
    plot->yAxis->setRange(view->y);
    chart_.Refresh(QCustomPlot::rpRefreshHint);
    // Inputs and state go back together with the drawing, so a recompute or an analysis asked for
    // next works on this picture and not on the one left.
    runInputs_ = view->inputs;
    state_ = view->state;
    controls_.status->setText(view->status);
    // Setting the text resets the list's scrolling: only for another list.
    if (controls_.results->toPlainText() != view->results) {
        controls_.results->setPlainText(view->results);
    }
    emit PictureChanged({PictureCause::History, true, true});
}

void RunCarrier::StartRun(FormInputs inputs, BackgroundRun::Job job, PictureCause cause,
                          bool tiled) {
    shown_ = ChartView{};
    shown_.tiled = tiled;
    shown_.fromStart = cause == PictureCause::Start;
    // Copied before Launch takes the inputs by move.
    runInputs_ = inputs;
    cause_ = cause;
    chart_.Series()->SetCellsTiled(tiled);
    Launch(std::move(inputs), std::move(job));
    // Sent after Launch, so a listener already finds Running() true.
    emit PictureChanged({cause, false, false});
}

// `done` also marks the run as an analysis: OnRunFinished tests it to tell the two kinds apart, so
// it must not be empty. Both callbacks are set before Launch.
void RunCarrier::StartAnalysis(BackgroundRun::Job job, std::function<void()> done,
                               std::function<void()> failed) {
    if (Running()) return;
    analysisDone_ = std::move(done);
    analysisFailed_ = std::move(failed);
    Launch(runInputs_, std::move(job));
}

void RunCarrier::Launch(FormInputs inputs, BackgroundRun::Job job) {
    controls_.lockInputs(true);
    controls_.status->clear();
    // The run gets a copy of state_. The original stays with the picture shown until OnRunFinished
    // takes the run's result, which it does not do for an analysis.
    run_->Start(std::move(inputs), state_, std::move(job), PoolForRun());
    // Passing the interval again undoes any lengthening that slow redraws caused in the previous
    // run.
    drain_.start(kDrainMilliseconds);
}

// Clears come before additions, since what an update holds was added after its clear. Points are
// also collected in shown_ for the history, while the raster is read whole from the series when
// the run ends.
void RunCarrier::TakeRunOutput(QCustomPlot::RefreshPriority priority, bool runEnded) {
    RunChannel::Update update = run_->Take();
    if (update.seriesCleared) chart_.Clear();
    // While the run goes, the axes span where its points will lie; at its end they fit what
    // was drawn, which for a whole scan is the same.
    if (update.expected) chart_.Expect(update.expected);
    // Must follow the line above, as the last update may itself carry expected bounds.
    if (runEnded) chart_.Expect(std::nullopt);
    if (update.seriesCleared) shown_.points.clear();
    for (const RasterPiece& piece : update.raster) chart_.Append(piece);
    for (const PointChunk& chunk : update.points.Chunks()) {
        chart_.Append(chunk);
        shown_.points.push_back(chunk);
    }
    if (update.seriesCleared || update.expected || runEnded || !update.points.Empty() ||
        !update.raster.empty()) {
        chart_.Refresh(priority);
    }
    if (update.memoCleared) controls_.results->clear();
    // Joined into one text, so the list is appended to once per drain however many lines came.
    if (!update.lines.empty()) {
        std::string text;
        for (const std::string& line : update.lines) {
            if (!text.empty()) text += '\n';
            text += line;
        }
        controls_.results->appendPlainText(QString::fromStdString(text));
    }
}

// Assumes the rest goes at the pace so far: 25 of 100 done in 6 s gives 6 * 0.75 / 0.25, so 18 s
// left. With nothing done the fraction is 0 and the estimate is left out; a total of 0 means no
// progress has been reported yet.
void RunCarrier::ShowProgress() {
    const double elapsed = run_->ElapsedSeconds();
    const std::uint64_t total = run_->Total(), done = run_->Done();
    if (elapsed < kProgressAfterSeconds || total == 0) return;
    const double fraction = static_cast<double>(done) / static_cast<double>(total);
    QString text = ProgressText(done, total);
    if (done > 0) {
        text += QStringLiteral(", осталось около ") + TimeText(elapsed * (1 - fraction) / fraction);
    }
    controls_.status->setText(text);
}

// The thread is already joined when this is called, so Running() is false and a callback or
// listener may start another run from here.
void RunCarrier::OnRunFinished() {
    drain_.stop();
    StatusLabel* status = controls_.status;
    // Both callbacks are emptied before either is called, so one that starts a further analysis
    // does not have its new callbacks wiped.
    if (std::function<void()> done = std::exchange(analysisDone_, nullptr)) {
        const std::function<void()> failed = std::exchange(analysisFailed_, nullptr);
        controls_.lockInputs(false);
        status->clear();
        if (const std::exception_ptr error = run_->Error()) {
            ReportRunError(error);
            if (failed) failed();
        } else {
            done();
        }
        emit AnalysisEnded();
        return;
    }
    state_ = run_->State();
    lastRunWhole_ = !run_->Error();
    // The timer is stopped, so this picks up what came after its last tick. It has to precede the
    // filing below, which reads the ranges, the results text and the raster from the controls.
    TakeRunOutput(QCustomPlot::rpRefreshHint, true);
    controls_.lockInputs(false);
    status->clear();
    const std::exception_ptr error = run_->Error();
    if (error) {
        ReportRunError(error);
    } else if (cause_ != PictureCause::Start) {
        status->setText(ViewRecomputeStatus(runInputs_, *chart_.Series()));
    }
    // Taken and reset together, so one request gives one further recompute.
    const bool replaced = std::exchange(recomputeNext_, false);
    // The picture shown joins the history, with the ranges it is shown at, when it is whole or
    // the user stopped it; not when an error ended it or a newer recompute replaces it.
    if (error && !StoppedBy(error)) {
        history_.SetAside();
    } else if (!replaced) {
        shown_.inputs = runInputs_;
        shown_.state = state_;
        shown_.x = chart_.Plot()->xAxis->range();
        shown_.y = chart_.Plot()->yAxis->range();
        shown_.status = status->text();
        shown_.results = controls_.results->toPlainText();
        shown_.raster = chart_.Series()->Raster();
        history_.Add(std::move(shown_));
    }
    shown_ = ChartView{};
    emit RunFinished();
    if (replaced) {
        Recompute(PictureCause::ZoomRecompute, *recomputePixels_);
        if (Running()) return;  // its end tells of the picture
        // No recompute started after all, and the picture on the chart was not added to the
        // history above.
        history_.SetAside();
    }
    emit PictureChanged({cause_, true, lastRunWhole_});
}

// Handlers are tried in order, so the specific types stand before std::exception. A stop only sets
// the status line; the other errors also go to ReportError.
void RunCarrier::ReportRunError(const std::exception_ptr& error) {
    StatusLabel* status = controls_.status;
    try {
        std::rethrow_exception(error);
    } catch (const RunStopped& stopped) {
        status->setText(MessageOf(stopped));
    } catch (const Exception& failure) {
        // A box's text is named by its label and gets the focus, to be put right.
        QString message = MessageOf(failure);
        if (const std::optional<Box> box = failure.FromBox()) {
            message = controls_.pointAtBox(*box) + ": " + message;
        }
        status->setText(message);
        ReportError(message);
    } catch (const std::exception& failure) {
        status->setText(MessageOf(failure));
        ReportError(MessageOf(failure));
    }
}

}  // namespace orbitscope
