// Timings of the window on the offscreen platform: a full redraw of 1,000,000 points; Start to
// fully drawn for the default 1,600-point scan and for the 1,000,000-point scan, beside the same
// scan from the batch tool with as many threads; F5, the λ1 map and the true-period views on the
// default picture; the map window at 1920 × 1080; stopping and closing a run; a Start of 10^8
// cells, and going back to it and forth.
#include <benchmark/benchmark.h>

#include <time.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

#include <unistd.h>

#include <array>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "../PatchedRaster.h"
#include "batch/BatchRun.h"
#include "engine/Verdict.h"
#include "modes/StartCommand.h"
#include "platform/Collected.h"
#include "platform/FloatingPoint.h"
#include "platform/PointChunks.h"
#include "ui/ExploreActions.h"
#include "ui/RadioGroup.h"
#include "ui/Unit1.h"
#include "ui/chart/Chart.h"
#include "ui/chart/PointSeries.h"
#include "ui/runs/RunCarrier.h"
#include "ui/tools/MapWindow.h"
#include "ui/views/ChartViews.h"
#include "ui/views/LyapunovViews.h"
#include "ui/views/PeriodViews.h"
#include "ui/views/ViewLayers.h"
#include "ui/views/ViewTable.h"

namespace {

using namespace orbitscope;

int Threads() {
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

double ResidentMegabytes() {
    long pages = 0, resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1e6;
}

// CPU time of the calling thread: the interface thread's share of what the window does.
double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

FormInputs FineGrid(int equation) {
    FormInputs inputs = DefaultFormInputs();
    inputs.Text(Box::Edit9) = "0,01";
    inputs.equation = equation;
    return inputs;
}

PointChunks ScanPoints(const FormInputs& inputs) {
    CollectedRun collected;
    ComputationState state;
    RunOptions options;
    options.threads = Threads();
    RunStart(state, collected.FormOf(inputs), options);
    auto points = std::make_shared<const std::vector<PlotPoint>>(collected.series.Points());
    PointChunks chunks;
    chunks.Add({points, *points});
    return chunks;
}

// Does `act` and runs the window's events until it emits `ended`.
template <class Signal, class Act>
void AndWait(TForm1& form, Signal ended, Act act) {
    QEventLoop loop;
    QObject::connect(&form.Runs(), ended, &loop, &QEventLoop::quit);
    act();
    loop.exec();
}

// Presses Start and returns once the run has ended and its last points are drawn.
void StartAndWait(TForm1& form) {
    AndWait(form, &RunCarrier::RunFinished, [&form] { form.Button1Click(); });
}

// Triggers F5 and returns once the recompute has ended and is drawn.
void RecomputeAndWait(TForm1& form) {
    AndWait(form, &RunCarrier::RunFinished,
            [&form] { form.Explore().RecomputeAction()->trigger(); });
}

std::unique_ptr<TForm1> ShownWindow() {
    auto form = std::make_unique<TForm1>();
    form->show();
    QCoreApplication::processEvents();
    return form;
}

// The window's chart at its size, off screen.
struct SizedChart {
    SizedChart() {
        chart.resize(721, 385);
        chart.setViewport(QRect(0, 0, 721, 385));
    }
    // The width of a pixel on the x axis, once what was appended is drawn.
    double Drawn() {
        controller.Refresh(QCustomPlot::rpImmediateRefresh);
        return chart.xAxis->range().size() / chart.axisRect()->width();
    }
    QCustomPlot chart;
    ChartController controller{&chart};
};

// A full redraw: each pass pans by one pixel, so every point is placed and painted anew.
void BM_RedrawMillionPoints(benchmark::State& state) {
    SizedChart sized;
    QCustomPlot& chart = sized.chart;
    const PointChunks points = ScanPoints(FineGrid(0));
    for (const PointChunk& chunk : points.Chunks()) sized.controller.Append(chunk);
    const double pixel = sized.Drawn();
    double shift = pixel;
    for (auto _ : state) {
        chart.xAxis->moveRange(shift);
        shift = -shift;
        chart.replot(QCustomPlot::rpImmediateRefresh);
    }
    state.counters["points"] = static_cast<double>(points.Count());
}
BENCHMARK(BM_RedrawMillionPoints)->Unit(benchmark::kMillisecond)->UseRealTime();

// Argument: 0 a full redraw (a pan by a pixel), 1 a pan by 40 pixels, 2 a zoom step, each
// undone by the next.
void BM_RedrawRaster(benchmark::State& state) {
    SizedChart sized;
    QCustomPlot& chart = sized.chart;
    for (const RasterPiece& piece : bench::PatchedHundredMillionCells())
        sized.controller.Append(piece);
    const double pixel = sized.Drawn();
    bool back = false;
    for (auto _ : state) {
        switch (state.range(0)) {
            case 0:  // as for the points: every cell placed anew
                chart.xAxis->moveRange(back ? -pixel : pixel);
                break;
            case 1:
                chart.xAxis->moveRange(back ? -40 * pixel : 40 * pixel);
                chart.yAxis->moveRange(back ? -0.3 : 0.3);
                break;
            default:
                for (QCPAxis* axis : {chart.xAxis, chart.yAxis}) {
                    axis->scaleRange(back ? 1 / 0.8 : 0.8, axis->range().center());
                }
        }
        back = !back;
        chart.replot(QCustomPlot::rpImmediateRefresh);
    }
    state.counters["cells"] = 1e8;
}
BENCHMARK(BM_RedrawRaster)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DefaultScanFromWindow(benchmark::State& state) {
    auto form = ShownWindow();
    for (auto _ : state) StartAndWait(*form);
    state.counters["points"] = static_cast<double>(form->Series1->Count());
}
BENCHMARK(BM_DefaultScanFromWindow)->Unit(benchmark::kMillisecond)->UseRealTime();

// F5 on the whole picture of the default Start: the visible region at the pixels' scale, from
// the action the key triggers until the run has ended and its cells are drawn.
void BM_RecomputeView(benchmark::State& state) {
    auto form = ShownWindow();
    form->Runs().SetRunThreads(Threads());
    StartAndWait(*form);
    for (auto _ : state) RecomputeAndWait(*form);
    state.counters["cells"] = static_cast<double>(form->Series1->CellCount());
    state.counters["threads"] = Threads();
}
BENCHMARK(BM_RecomputeView)->Unit(benchmark::kMillisecond)->UseRealTime();

// Control equation 1 over a1 in -4...0, a2 in 0...4, from start values 0,2: most orbits stay
// bounded and run their whole length.
void ChooseControlSquare(TForm1& form) {
    form.Group1().Item(1)->click();
    const std::array<std::pair<QLineEdit*, const char*>, 6> boxes{{{form.Edit1, "0,2"},
                                                                   {form.Edit2, "0,2"},
                                                                   {form.Edit3, "-4"},
                                                                   {form.Edit10, "0"},
                                                                   {form.Edit5, "0"},
                                                                   {form.Edit11, "4"}}};
    for (const auto& [edit, text] : boxes) edit->setText(QString::fromUtf8(text));
}

// «Показатель Ляпунова» on the whole picture of a Start, from the action the key triggers
// until λ1 of every cell of the view is drawn, and off again (untimed). Argument 0: the
// default Start; 1: control equation 1 over a1 in -4...0, a2 in 0...4, where most orbits stay
// bounded and run their whole 11,000 steps.
void BM_LyapunovMap(benchmark::State& state) {
    auto form = ShownWindow();
    if (state.range(0) == 1) ChooseControlSquare(*form);
    form->Runs().SetRunThreads(Threads());
    StartAndWait(*form);
    const ChartViews& views = form->Explore().Views();
    QAction* shade = views.Action(ViewId::LyapunovMap);
    std::size_t cells = 0;
    for (auto _ : state) {
        AndWait(*form, &RunCarrier::AnalysisEnded, [shade] { shade->trigger(); });
        form->Chart1->replot(QCustomPlot::rpImmediateRefresh);
        state.PauseTiming();
        cells = views.Of<LyapunovMapView>(ViewId::LyapunovMap).Map().Values().size();
        shade->trigger();
        state.ResumeTiming();
    }
    state.counters["cells"] = static_cast<double>(cells);
    state.counters["threads"] = Threads();
}
BENCHMARK(BM_LyapunovMap)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// «Истинный период» (argument 0) and «Расхождения с вердиктом» (1, the view's verdicts scanned
// again beside the periods) on the whole picture of the default Start, from the action until
// the view is drawn, and off again (untimed); 2: «Истинный период» over control equation 1's
// square, where most orbits stay bounded and many have no period for the budget to find.
void BM_PeriodViews(benchmark::State& state) {
    auto form = ShownWindow();
    if (state.range(0) == 2) ChooseControlSquare(*form);
    form->Runs().SetRunThreads(Threads());
    StartAndWait(*form);
    const ChartViews& views = form->Explore().Views();
    const ViewId id = state.range(0) == 1 ? ViewId::Disagreements : ViewId::TruePeriod;
    QAction* view = views.Action(id);
    std::uint64_t cells = 0;
    for (auto _ : state) {
        AndWait(*form, &RunCarrier::AnalysisEnded, [view] { view->trigger(); });
        form->Chart1->replot(QCustomPlot::rpImmediateRefresh);
        state.PauseTiming();
        cells = id == ViewId::TruePeriod ? views.Of<TruePeriodView>(id).Picture()->frame.Count()
                                         : views.Of<DisagreementView>(id).Picture()->frame.Count();
        view->trigger();
        state.ResumeTiming();
    }
    state.counters["cells"] = static_cast<double>(cells);
    state.counters["threads"] = Threads();
}
BENCHMARK(BM_PeriodViews)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// The chart's own maps over the Start's 10^6 cells on the default plane, «Карта» closed: λ1
// (argument 0), λ2 (1) and the regimes (2), from the action until the view is drawn, and off
// again (untimed). interface_s: the interface thread's CPU time of it.
void BM_ChartMapViews(benchmark::State& state) {
    constexpr std::array<ViewId, 3> kViews{ViewId::LyapunovMap, ViewId::SecondExponentMap,
                                           ViewId::Regimes};
    const ViewId id = kViews[static_cast<std::size_t>(state.range(0))];
    auto form = ShownWindow();
    form->Runs().SetRunThreads(Threads());
    form->Edit9->setText(QStringLiteral("0,01"));
    StartAndWait(*form);
    QAction* view = form->Explore().Views().Action(id);
    double interface = 0;
    for (auto _ : state) {
        const double before = ThreadSeconds();
        AndWait(*form, &RunCarrier::AnalysisEnded, [view] { view->trigger(); });
        form->Chart1->replot(QCustomPlot::rpImmediateRefresh);
        interface += ThreadSeconds() - before;
        state.PauseTiming();
        view->trigger();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["interface_s"] =
        benchmark::Counter(interface, benchmark::Counter::kAvgIterations);
    state.counters["threads"] = Threads();
}
BENCHMARK(BM_ChartMapViews)
    ->DenseRange(0, 2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

// «Карта» opened at 1920 × 1080, then the Start of 10^6 cells on the default plane.
MapWindow& MapOverStart(TForm1& form) {
    form.Runs().SetRunThreads(Threads());
    form.Edit9->setText(QStringLiteral("0,01"));
    form.Explore().MapAction()->trigger();
    MapWindow& map = *form.Explore().Map();
    map.resize(1920, 1080);
    QCoreApplication::processEvents();
    StartAndWait(form);
    return map;
}

// «Карта» open at 1920 × 1080 beside the window, the Start's 10^6-cell scan (argument 0) and F5
// from the map at its pixels (1), from the press until the picture is drawn in both: the
// interface thread's CPU time and the share of the map's area its plot takes.
void BM_MapWindow(benchmark::State& state) {
    auto form = ShownWindow();
    MapWindow& map = MapOverStart(*form);
    double interface = 0;
    for (auto _ : state) {
        const double before = ThreadSeconds();
        if (state.range(0) == 0) {
            StartAndWait(*form);
        } else {
            AndWait(*form, &RunCarrier::RunFinished, [&map] { map.RecomputeAction()->trigger(); });
        }
        map.Chart().Plot()->replot(QCustomPlot::rpImmediateRefresh);
        interface += ThreadSeconds() - before;
    }
    const QRect plot = map.Chart().Plot()->axisRect()->rect();
    state.counters["cells"] = static_cast<double>(form->Series1->CellCount());
    state.counters["interface_s"] =
        benchmark::Counter(interface, benchmark::Counter::kAvgIterations);
    state.counters["plot_share"] =
        static_cast<double>(plot.width() * plot.height()) / (1920.0 * 1080.0);
    state.counters["threads"] = Threads();
}
BENCHMARK(BM_MapWindow)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// With «Карта» open at 1920 × 1080 over the Start's 10^6 cells: each view of the cells, from
// the action until it is drawn in both, and off again (untimed). Argument: λ1, the true
// period, the disagreements, the regimes. The view is computed on the Start's own cells where
// the map has a pixel for each; cells says how many it had. interface_s: the interface thread's
// CPU time of it.
void BM_MapWindowViews(benchmark::State& state) {
    constexpr std::array<ViewId, 4> kViews{ViewId::LyapunovMap, ViewId::TruePeriod,
                                           ViewId::Disagreements, ViewId::Regimes};
    const ViewId id = kViews[static_cast<std::size_t>(state.range(0))];
    auto form = ShownWindow();
    MapWindow& map = MapOverStart(*form);
    QAction* view = form->Explore().Views().Action(id);
    const ViewLayers& layers = form->Explore().Views().Layers();
    double interface = 0;
    std::uint64_t cells = 0;
    for (auto _ : state) {
        const double before = ThreadSeconds();
        AndWait(*form, &RunCarrier::AnalysisEnded, [view] { view->trigger(); });
        form->Chart1->replot(QCustomPlot::rpImmediateRefresh);
        map.Chart().Plot()->replot(QCustomPlot::rpImmediateRefresh);
        interface += ThreadSeconds() - before;
        state.PauseTiming();
        cells = layers.Of(id) ? layers.Of(id)->frame.Count() : 0;
        view->trigger();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["cells"] = static_cast<double>(cells);
    state.counters["interface_s"] =
        benchmark::Counter(interface, benchmark::Counter::kAvgIterations);
    state.counters["threads"] = Threads();
}
BENCHMARK(BM_MapWindowViews)
    ->DenseRange(0, 3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

// The same for the default bifurcation diagram: its a2 range at a point per pixel.
void BM_RecomputeDiagramView(benchmark::State& state) {
    auto form = ShownWindow();
    form->Group2().Item(kBifurcation)->click();
    StartAndWait(*form);
    for (auto _ : state) RecomputeAndWait(*form);
    state.counters["points"] = static_cast<double>(form->Series1->Count());
}
BENCHMARK(BM_RecomputeDiagramView)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FineScanFromWindow(benchmark::State& state) {
    auto form = ShownWindow();
    form->Edit9->setText(QStringLiteral("0,01"));
    if (state.range(0) == 1) form->Group1().Item(1)->click();
    form->Runs().SetRunThreads(Threads());
    for (auto _ : state) StartAndWait(*form);
    state.counters["points"] = static_cast<double>(form->Series1->Count());
    state.counters["threads"] = Threads();
}
BENCHMARK(BM_FineScanFromWindow)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same scan from the batch tool, with as many threads, its CSV written to /dev/null.
void BM_FineScanFromBatchTool(benchmark::State& state) {
    const BatchOptions options = ParseBatchOptions(
        {"--step", "0,01", "--equation", std::to_string(state.range(0)), "--points", "/dev/null"});
    for (auto _ : state) {
        if (RunBatch(options, Threads(), false) != 0) state.SkipWithError("the run failed");
    }
    state.counters["threads"] = Threads();
}
BENCHMARK(BM_FineScanFromBatchTool)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Start at Шаг 0,001 on the default plane, 10^8 cells on every core, until its cells are
// drawn and counted in the colour key; beside it the batch tool's period map of the same
// scan. ui_cpu_s: what the interface thread spent of it.
void BM_HundredMillionCellStart(benchmark::State& state) {
    auto form = ShownWindow();
    form->Edit9->setText(QStringLiteral("0,001"));
    form->Runs().SetRunThreads(Threads());
    double cpu = 0;
    for (auto _ : state) {
        const double before = ThreadSeconds();
        StartAndWait(*form);
        QCoreApplication::processEvents();
        cpu = ThreadSeconds() - before;
    }
    state.counters["cells"] = static_cast<double>(form->Series1->CellCount());
    state.counters["ui_cpu_s"] = cpu;
    state.counters["resident_MB"] = ResidentMegabytes();
    state.counters["threads"] = Threads();
}
BENCHMARK(BM_HundredMillionCellStart)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_HundredMillionCellBatchImage(benchmark::State& state) {
    const BatchOptions options = ParseBatchOptions({"--step", "0,001", "--image", "/dev/null"});
    for (auto _ : state) {
        if (RunBatch(options, Threads(), false) != 0) state.SkipWithError("the run failed");
    }
    state.counters["threads"] = Threads();
}
BENCHMARK(BM_HundredMillionCellBatchImage)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

// After that Start and an F5 (untimed): Alt+Left to the Start's picture, a double click on a
// cell of it (its orbit), Alt+Right to the recompute's.
void BM_HundredMillionCellBackAndForth(benchmark::State& state) {
    auto form = ShownWindow();
    form->Edit9->setText(QStringLiteral("0,001"));
    form->Runs().SetRunThreads(Threads());
    StartAndWait(*form);
    RecomputeAndWait(*form);
    QCoreApplication::processEvents();
    const QPoint centre = form->Chart1->axisRect()->rect().center();
    double cpu = 0;
    for (auto _ : state) {
        const double before = ThreadSeconds();
        form->Explore().BackAction()->trigger();
        form->Chart1->replot(QCustomPlot::rpImmediateRefresh);
        QMouseEvent click(QEvent::MouseButtonDblClick, QPointF(centre), QPointF(centre),
                          form->Chart1->mapToGlobal(QPointF(centre)), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(form->Chart1, &click);
        form->Explore().ForwardAction()->trigger();
        form->Chart1->replot(QCustomPlot::rpImmediateRefresh);
        QCoreApplication::processEvents();
        cpu = ThreadSeconds() - before;
    }
    state.counters["ui_cpu_s"] = cpu;
    state.counters["resident_MB"] = ResidentMegabytes();
}
BENCHMARK(BM_HundredMillionCellBackAndForth)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

// From Stop (or closing the window) until the run has ended, a run 0.1 s under way.
void BM_StopRun(benchmark::State& state) {
    const bool close = state.range(0) == 1;
    for (auto _ : state) {
        state.PauseTiming();
        auto form = ShownWindow();
        form->Runs().SetRunThreads(1);
        form->Edit9->setText(QStringLiteral("0,005"));
        form->Button1Click();
        QEventLoop wait;
        QTimer::singleShot(100, &wait, &QEventLoop::quit);
        wait.exec();
        state.ResumeTiming();
        if (close) {
            form->close();
        } else {
            AndWait(*form, &RunCarrier::RunFinished, [&form] { form->Runs().StopRun(); });
        }
        state.PauseTiming();
        form.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StopRun)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// From Start to its first points drawn, then Esc, over the 1,000,000-point scan on every
// core, as a user tries inputs: what a run costs before its first orbits show. The resident
// memory after the repetitions shows whether it keeps growing.
void BM_StartUntilFirstPointsThenStop(benchmark::State& state) {
    auto form = ShownWindow();
    form->Edit9->setText(QStringLiteral("0,01"));
    form->Runs().SetRunThreads(Threads());
    for (auto _ : state) {
        form->Button1Click();
        while (form->Series1->Count() == 0 && form->Runs().Running()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        }
        form->Runs().StopRun();
        while (form->Runs().Running()) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    state.counters["threads"] = Threads();
    state.counters["resident_MB"] = ResidentMegabytes();
}
BENCHMARK(BM_StartUntilFirstPointsThenStop)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(30);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    orbitscope::SetNumericEnvironment();
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
