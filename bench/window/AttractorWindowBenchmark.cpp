// The tool window «Диаграмма вдоль отрезка» on the offscreen platform: the logistic path from
// r = 2,8 to 4 on a 721 × 385 plot, from the request to the diagram drawn, beside the same diagram
// computed straight on a pool of as many threads.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEventLoop>

#include <qcustomplot.h>

#include <thread>

#include "modes/AttractorDiagram.h"
#include "platform/FloatingPoint.h"
#include "ui/tools/SegmentDiagramWindow.h"

namespace {

using namespace orbitscope;

constexpr QSize kPlot(721, 385);
// a1 = -r and a2 = r, from (-2,8; 2,8) to (-4; 4).
const ParameterSegment kLogistic{-2.8L, 2.8L, -4, 4};

int Threads() {
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

FormInputs Control1() {
    FormInputs inputs = DefaultFormInputs();
    inputs.equation = 1;
    return inputs;
}

// The window shown with its plot at kPlot's size.
void SizePlot(SegmentDiagramWindow& window) {
    window.show();
    // The plot is sized only through its window, so each resize is measured again: an axis
    // rectangle of 700 × 380 makes the window 21 × 5 larger. Five tries bound the loop if the size
    // is not reached.
    for (int tries = 0; tries < 5; ++tries) {
        QCoreApplication::processEvents();
        window.Chart()->replot(QCustomPlot::rpImmediateRefresh);
        const QSize off = kPlot - window.Chart()->axisRect()->rect().size();
        if (off.isNull()) return;
        window.resize(window.size() + off);
    }
}

void WaitForRun(SegmentDiagramWindow& window) {
    // RunEnded has to arrive while the loop runs: a quit before exec is lost, and the wait would
    // not end.
    QEventLoop loop;
    QObject::connect(&window, &SegmentDiagramWindow::RunEnded, &loop, &QEventLoop::quit);
    loop.exec();
}

void BM_SegmentWindow(benchmark::State& state) {
    SegmentDiagramWindow window(nullptr);
    SizePlot(window);
    window.Show(Control1(), kLogistic);
    // The first run ends before the timing starts, so its signal cannot end the first timed wait.
    WaitForRun(window);
    for (auto _ : state) {
        window.Request(0, 1);
        WaitForRun(window);
        // Drawn at once instead of queued, so that the drawing falls within the timed iteration.
        window.Chart()->replot(QCustomPlot::rpImmediateRefresh);
    }
    state.counters["columns"] = static_cast<double>(window.Diagram()->columns.size());
    state.counters["rows"] = window.Diagram()->densityRows;
}
// Wall time, since the CPU time of this thread leaves out its waiting in the event loop.
BENCHMARK(BM_SegmentWindow)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SegmentDirect(benchmark::State& state) {
    // Built before the timed loop, so that starting the threads is not measured; `run` only points
    // to it.
    WorkerPool pool(Threads());
    RunOptions run;
    run.pool = &pool;
    AttractorDiagramOptions options;
    options.columns = static_cast<unsigned>(kPlot.width());
    options.densityRows = static_cast<unsigned>(kPlot.height());
    for (auto _ : state) {
        benchmark::DoNotOptimize(ComputeAttractorDiagram(Control1(), kLogistic, options, run));
    }
}
BENCHMARK(BM_SegmentDirect)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    SetNumericEnvironment();
    // Has to exist before any widget, and takes Qt's own options out of argv before the benchmark
    // library parses the rest.
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
