// Form1's construction from Unit1.ui, its three handlers and the carrying of a run.
#include "ui/Unit1.h"

#include <QCloseEvent>
#include <QShortcut>
#include <QWindow>

#include <algorithm>
#include <array>
#include <cmath>
#include <thread>
#include <utility>

#include "engine/Equations.h"
#include "modes/StartCommand.h"
#include "platform/Errors.h"
#include "ui/RadioGroup.h"
#include "ui/chart/Chart.h"
#include "ui/chart/PointSeries.h"
#include "ui/runs/BackgroundRun.h"
#include "ui/runs/ErrorReport.h"
#include "ui/runs/ViewScan.h"
#include "ui/views/ExploreActions.h"

TForm1* Form1 = nullptr;

using namespace orbitscope;

namespace {

// The window's outer size; the client area is what the frame leaves of it.
constexpr QSize kOuterSize(808, 580);
constexpr QPoint kOuterPosition(-4, -4);
constexpr int kFitTries = 20;
constexpr int kFitRetryMilliseconds = 10;
constexpr int kDrainMilliseconds = 40;
constexpr double kProgressAfterSeconds = 0.3;

// A box and how a message names it: by the label beside it, the lower or upper limit of a pair
// told apart.
struct NamedBox {
    QLineEdit* edit;
    QString name;
};

NamedBox NameOf(const Ui::TForm1& form, Box box) {
    const auto named = [](QLineEdit* edit, const QLabel* label, const char* which = nullptr) {
        QString name = label->text();
        if (which != nullptr) name += QString::fromUtf8(which);
        return NamedBox{edit, name};
    };
    switch (box) {
        case Box::Edit1:
            return named(form.Edit1, form.Label1);
        case Box::Edit2:
            return named(form.Edit2, form.Label3);
        case Box::Edit3:
            return named(form.Edit3, form.Label4, " (нижний)");
        case Box::Edit4:
            return named(form.Edit4, form.Label5);
        case Box::Edit5:
            return named(form.Edit5, form.Label6, " (нижний)");
        case Box::Edit6:
            return named(form.Edit6, form.Label7);
        case Box::Edit7:
            return named(form.Edit7, form.Label8);
        case Box::Edit8:
            return named(form.Edit8, form.Label9);
        case Box::Edit9:
            return named(form.Edit9, form.Label10);
        case Box::Edit10:
            return named(form.Edit10, form.Label4, " (верхний)");
        case Box::Edit11:
            return named(form.Edit11, form.Label6, " (верхний)");
    }
    return {};
}

bool StoppedBy(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const RunStopped&) {
        return true;
    } catch (...) {
        return false;
    }
}

QString TimeText(double seconds) {
    const auto whole = static_cast<long>(std::ceil(seconds));
    if (whole < 60) return QStringLiteral("%1 с").arg(whole);
    return QStringLiteral("%1 мин %2 с").arg(whole / 60).arg(whole % 60);
}

}  // namespace

TForm1::TForm1(QWidget* parent)
    : QWidget(parent),
      threads_(std::max(1, static_cast<int>(std::thread::hardware_concurrency()))) {
    Q_INIT_RESOURCE(orbitscope);
    setupUi(this);
    // The layout's widths were drawn for a narrower face than DejaVu Sans: set it a little
    // condensed so that the longest items fit their groups.
    QFont narrower = font();
    narrower.setStretch(QFont::SemiCondensed);
    setFont(narrower);
    move(kOuterPosition);
    group1_ = new RadioGroup(RadioGroup1);
    group2_ = new RadioGroup(RadioGroup2);
    Chart1->setViewport(QRect(QPoint(0, 0), Chart1->size()));
    chart_ = new ChartController(Chart1);
    Series1 = chart_->Series();
    run_ = new BackgroundRun(this);
    PoolForRun();  // started now, not on the first click

    connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
    connect(group1_, &RadioGroup::Click, this, &TForm1::RadioGroup1Click);
    connect(group2_, &RadioGroup::Click, this, &TForm1::RadioGroup2Click);

    connect(StopButton, &QPushButton::clicked, this, &TForm1::StopRun);
    escape_ = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape_, &QShortcut::activated, this, &TForm1::StopRun);
    connect(run_, &BackgroundRun::Finished, this, &TForm1::OnRunFinished);
    drain_.setInterval(kDrainMilliseconds);
    connect(&drain_, &QTimer::timeout, this, [this] {
        TakeRunOutput(QCustomPlot::rpQueuedReplot, false);
        ShowProgress();
        // Redrawing many points takes a while: keep the window's thread mostly free for the
        // run by drawing less often then.
        const double redraw = Chart1->replotTime();
        drain_.setInterval(std::max(kDrainMilliseconds, static_cast<int>(3 * redraw)));
    });
    connect(chart_, &ChartController::ReadoutChanged, PointerReadout, &QLabel::setText);
    explore_ = new ExploreActions(this);
    Button1->setFocus();  // first in the tab order
    Form1 = this;
}

TForm1::~TForm1() {
    run_->StopAndWait();
    if (Form1 == this) Form1 = nullptr;
}

int TForm1::Equation() const {
    return group1_->ItemIndex();
}
int TForm1::WorkMode() const {
    return group2_->ItemIndex();
}
bool TForm1::Running() const {
    return run_->Running();
}

FormInputs TForm1::Inputs() const {
    const std::array<const QLineEdit*, 11> boxes{Edit1, Edit2, Edit3, Edit4,  Edit5, Edit6,
                                                 Edit7, Edit8, Edit9, Edit10, Edit11};
    FormInputs inputs;
    for (std::size_t i = 0; i < boxes.size(); ++i) inputs.texts[i] = boxes[i]->text().toStdString();
    inputs.equation = Equation();
    inputs.workMode = WorkMode();
    return inputs;
}

void TForm1::Button1Click() {
    Guarded([this] {
        if (Running()) return;
        // A new picture may lie anywhere: start from the automatic ranges.
        chart_->ResetZoom();
        StartRun(Inputs(), RunStart, false, false);
    });
}

bool TForm1::CanRecomputeView() const {
    return !Running() && history_.Shown() != nullptr && RecomputesView(runInputs_.workMode);
}

void TForm1::RecomputeView() {
    Guarded([this] {
        if (!CanRecomputeView()) return;
        std::optional<ViewRecompute> recompute = ViewRecomputeOf(runInputs_, state_, *Chart1);
        if (!recompute) return;
        chart_->HoldView();
        StartRun(std::move(recompute->inputs), std::move(recompute->job), true, recompute->tiled);
    });
}

void TForm1::RequestRecompute() {
    if (!Running()) {
        RecomputeView();
    } else if (viewScan_) {
        recomputeNext_ = true;
        StopRun();
    }
}

void TForm1::ViewBack() {
    if (CanGo(ViewMove::Back)) Restore(history_.Go(ViewMove::Back));
}
void TForm1::ViewForward() {
    if (CanGo(ViewMove::Forward)) Restore(history_.Go(ViewMove::Forward));
}
void TForm1::ViewHome() {
    if (CanGo(ViewMove::Home)) Restore(history_.Go(ViewMove::Home));
}
bool TForm1::CanGo(ViewMove move) const {
    return !Running() && history_.CanGo(move);
}

void TForm1::Restore(const ChartView* view) {
    if (view == nullptr) return;
    chart_->Clear();
    Series1->SetCellsTiled(view->tiled);
    Series1->SetRaster(view->raster);
    for (const PointChunk& chunk : view->points) chart_->Append(chunk);
    chart_->HoldView();
    Chart1->xAxis->setRange(view->x);
    Chart1->yAxis->setRange(view->y);
    chart_->Refresh(QCustomPlot::rpRefreshHint);
    runInputs_ = view->inputs;
    state_ = view->state;
    RunStatus->setText(view->status);
    // Setting the text resets the list's scrolling: only for another list.
    if (Memo1->toPlainText() != view->results) Memo1->setPlainText(view->results);
    emit ViewRestored();
}

void TForm1::StartRun(FormInputs inputs, BackgroundRun::Job job, bool viewScan, bool tiled) {
    shown_ = ChartView{};
    shown_.tiled = tiled;
    shown_.fromStart = !viewScan;
    runInputs_ = inputs;
    viewScan_ = viewScan;
    Series1->SetCellsTiled(tiled);
    LockInputs(true);
    RunStatus->clear();
    run_->Start(std::move(inputs), state_, std::move(job), PoolForRun());
    drain_.start(kDrainMilliseconds);
}

void TForm1::RadioGroup1Click() {
    Guarded([this] {
        const int index = Equation();
        if (!IsEquation(index)) return;
        const orbitscope::Equation& equation = kEquations[static_cast<std::size_t>(index)];
        Label6->setText(QString::fromUtf8(equation.a2Caption.data(),
                                          static_cast<qsizetype>(equation.a2Caption.size())));
        Edit4->setEnabled(equation.coefficientBox == kA11Box);
        Edit6->setEnabled(equation.coefficientBox == kA22Box);
    });
}

void TForm1::RadioGroup2Click() {
    struct Row {
        orbitscope::WorkMode mode;
        const char16_t* label4;
        const char16_t* label6;
        bool memoEnabled;
        bool upperLimitsShown;
    };
    // Only the solution region and the particular solution change the window.
    static constexpr std::array<Row, 2> kRows{{
        {kSolutionRegion, u"Пределы a1", u"Пределы a2", false, true},
        {kParticularSolution, u"Задать a1", u"Задать a2", true, false},
    }};
    Guarded([this] {
        const int mode = WorkMode();
        state_.engine.MemoSilent = MemoSilentAfter(mode, state_.engine.MemoSilent);
        const auto row = std::find_if(kRows.begin(), kRows.end(),
                                      [mode](const Row& r) { return r.mode == mode; });
        if (row == kRows.end()) return;
        Label4->setText(QString::fromUtf16(row->label4));
        Label6->setText(QString::fromUtf16(row->label6));
        Memo1->setEnabled(row->memoEnabled);
        Edit10->setVisible(row->upperLimitsShown);
        Edit11->setVisible(row->upperLimitsShown);
    });
}

void TForm1::StopRun() {
    if (Running()) run_->RequestStop();
}

void TForm1::SetRunThreads(int threads) {
    threads_ = threads;
    if (!Running()) PoolForRun();
}

WorkerPool* TForm1::PoolForRun() {
    // One thread needs no pool; a new count replaces it, between runs only.
    if (threads_ <= 1) {
        pool_.reset();
    } else if (!pool_ || pool_->Size() != threads_) {
        pool_ = std::make_unique<WorkerPool>(threads_);
    }
    return pool_.get();
}

void TForm1::LockInputs(bool locked) {
    // Read-only rather than disabled, so the enabled states the selectors set stay as they are.
    for (QLineEdit* box :
         {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7, Edit8, Edit9, Edit10, Edit11}) {
        box->setReadOnly(locked);
    }
    RadioGroup1->setEnabled(!locked);
    RadioGroup2->setEnabled(!locked);
    const bool stopHadFocus = StopButton->hasFocus();
    Button1->setEnabled(!locked);
    StopButton->setEnabled(locked);
    // Focus goes to the button that can be pressed now, not to the first box.
    if (locked) StopButton->setFocus();
    if (!locked && stopHadFocus) Button1->setFocus();
}

void TForm1::TakeRunOutput(QCustomPlot::RefreshPriority priority, bool runEnded) {
    RunChannel::Update update = run_->Take();
    if (update.seriesCleared) chart_->Clear();
    // While the run goes, the axes span where its points will lie; at its end they fit what
    // was drawn, which for a whole scan is the same.
    if (update.expected) chart_->Expect(update.expected);
    if (runEnded) chart_->Expect(std::nullopt);
    if (update.seriesCleared) {
        shown_.points.clear();
    }
    for (const RasterPiece& piece : update.raster) {
        chart_->Append(piece);
    }
    for (const PointChunk& chunk : update.points.Chunks()) {
        chart_->Append(chunk);
        shown_.points.push_back(chunk);
    }
    if (update.seriesCleared || update.expected || runEnded || !update.points.Empty() ||
        !update.raster.empty()) {
        chart_->Refresh(priority);
    }
    if (update.memoCleared) Memo1->clear();
    if (!update.lines.empty()) {
        std::string text;
        for (const std::string& line : update.lines) {
            if (!text.empty()) text += '\n';
            text += line;
        }
        Memo1->appendPlainText(QString::fromStdString(text));
    }
}

void TForm1::ShowProgress() {
    const double elapsed = run_->ElapsedSeconds();
    const std::uint64_t total = run_->Total(), done = run_->Done();
    if (elapsed < kProgressAfterSeconds || total == 0) return;
    const double fraction = static_cast<double>(done) / static_cast<double>(total);
    QString text = ProgressText(done, total);
    if (done > 0) {
        text += QStringLiteral(", осталось около ") + TimeText(elapsed * (1 - fraction) / fraction);
    }
    RunStatus->setText(text);
}

void TForm1::StartAnalysis(BackgroundRun::Job job, std::function<void()> done,
                           std::function<void()> failed) {
    if (Running()) return;
    analysisDone_ = std::move(done);
    analysisFailed_ = std::move(failed);
    LockInputs(true);
    RunStatus->clear();
    run_->Start(runInputs_, state_, std::move(job), PoolForRun());
    drain_.start(kDrainMilliseconds);
}

void TForm1::OnRunFinished() {
    drain_.stop();
    if (std::function<void()> done = std::exchange(analysisDone_, nullptr)) {
        const std::function<void()> failed = std::exchange(analysisFailed_, nullptr);
        LockInputs(false);
        RunStatus->clear();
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
    TakeRunOutput(QCustomPlot::rpRefreshHint, true);
    LockInputs(false);
    RunStatus->clear();
    const std::exception_ptr error = run_->Error();
    if (error) {
        ReportRunError(error);
    } else if (viewScan_) {
        RunStatus->setText(ViewRecomputeStatus(runInputs_, *Series1));
    }
    const bool replaced = std::exchange(recomputeNext_, false);
    // The picture shown joins the history, with the ranges it is shown at, when it is whole or
    // the user stopped it; not when an error ended it or a newer recompute replaces it.
    if (error && !StoppedBy(error)) {
        history_.SetAside();
    } else if (!replaced) {
        shown_.inputs = runInputs_;
        shown_.state = state_;
        shown_.x = Chart1->xAxis->range();
        shown_.y = Chart1->yAxis->range();
        shown_.status = RunStatus->text();
        shown_.results = Memo1->toPlainText();
        shown_.raster = Series1->Raster();
        history_.Add(std::move(shown_));
    }
    shown_ = ChartView{};
    emit RunFinished();
    if (replaced) {
        RecomputeView();
        if (!Running()) history_.SetAside();
    }
}

void TForm1::ReportRunError(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const RunStopped& stopped) {
        RunStatus->setText(MessageOf(stopped));
    } catch (const Exception& failure) {
        // A box's text is named by its label and gets the focus, to be put right.
        QString message = MessageOf(failure);
        if (const std::optional<Box> box = failure.FromBox()) {
            const NamedBox named = NameOf(*this, *box);
            message = named.name + ": " + message;
            named.edit->setFocus();
        }
        RunStatus->setText(message);
        ReportError(message);
    } catch (const std::exception& failure) {
        RunStatus->setText(MessageOf(failure));
        ReportError(MessageOf(failure));
    }
}

void TForm1::closeEvent(QCloseEvent* event) {
    // Closing is never refused: a run under way is stopped first.
    drain_.stop();
    run_->StopAndWait();
    event->accept();
}

void TForm1::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (fitted_) return;
    fitted_ = true;
    FitFrame(kFitTries);
}

void TForm1::FitFrame(int triesLeft) {
    // The frame's size is known only once the platform has framed the window, and it may place
    // the window again afterwards; so check until the frame stands where it should.
    if (QWindow* window = windowHandle()) {
        const QMargins m = window->frameMargins();
        const QSize client = kOuterSize - QSize(m.left() + m.right(), m.top() + m.bottom());
        if (size() != client) resize(client);
        if (window->framePosition() != kOuterPosition) window->setFramePosition(kOuterPosition);
    }
    if (triesLeft > 0) {
        QTimer::singleShot(kFitRetryMilliseconds, this, [this, triesLeft] {
            if (frameGeometry() != QRect(kOuterPosition, kOuterSize)) FitFrame(triesLeft - 1);
        });
    }
}
