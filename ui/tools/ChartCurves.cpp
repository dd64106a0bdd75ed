/*
 * Traces the curves from a point of the scanned plane as an analysis, hands the result to an
 * overlay, and decides at each new picture whether the overlay may stay. A trace works on a Source
 * read from the run's inputs and the chart's axes when it starts. The job writes into a shared
 * result, which the success callback reports and draws. That callback also keeps the Source in
 * traced_, and OnPicture compares later pictures with it.
 */
#include "ui/tools/ChartCurves.h"

#include <QInputDialog>
#include <QLabel>

#include <array>
#include <memory>
#include <utility>

#include "engine/Equations.h"
#include "engine/OrbitAnalysis.h"
#include "modes/WorkModes.h"
#include "platform/Errors.h"
#include "platform/StopPoll.h"
#include "ui/chart/CurvesPlot.h"

namespace orbitscope {

namespace {

// The batch tool's search by default, so that the window and --mode curves trace alike.
const PeriodSearch kWindowPeriods = AnalysisChoice{}.Periods();

// The same view kept through the history may come back a rounding away.
constexpr Extended kRegionSlack = 1e-9L;

}  // namespace

ChartCurves::ChartCurves(const ViewHost& host)
    : QObject(&host.window), host_(host), plot_(new CurvesPlot(&host.Plot())) {
    connect(&host.runs, &RunCarrier::PictureChanged, this, &ChartCurves::OnPicture);
}

bool ChartCurves::Allowed(QPoint chartPixel) const {
    return host_.ShowsScannedPoints() && host_.Plot().axisRect()->rect().contains(chartPixel);
}

namespace {

// One dialog's texts and limits. `limit` is a pointer to the member of CurveBranches that the
// answer fills, so one handler serves both branches.
struct BranchChoice {
    ChartCurves::Branch branch;
    const char* title;
    const char* label;
    int least;
    int byDefault;
    unsigned CurveBranches::*limit;
};

// Indexed by the value of Branch, so the rows must stand in the order of its enumerators. For
// Tongues the box opens at 12 and takes nothing below 5.
constexpr std::array<BranchChoice, 2> kBranchChoices{{
    {ChartCurves::Branch::Cascade, "Каскад удвоений периода", "До периода:", 2, 64,
     &CurveBranches::cascadeTo},
    {ChartCurves::Branch::Tongues, "Языки Арнольда", "Резонансы p:q до q =", 5, 12,
     &CurveBranches::tonguesTo},
}};

}  // namespace

void ChartCurves::AskAndTrace(PlanePoint from, Branch branch) {
    const BranchChoice& choice = kBranchChoices[static_cast<std::size_t>(branch)];
    // Closing the dialog deletes it, and asking_, a QPointer, then reads as null, so Asking needs
    // no bookkeeping.
    auto* dialog = new QInputDialog(&host_.window);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(QString::fromUtf8(choice.title));
    dialog->setLabelText(QString::fromUtf8(choice.label));
    dialog->setInputMode(QInputDialog::IntInput);
    dialog->setIntRange(choice.least, static_cast<int>(kMostBranchPeriod));
    dialog->setIntValue(choice.byDefault);
    // The dialog outlives this call, so the point is captured by value; `choice` may be a
    // reference because it names a row of a constant array.
    connect(dialog, &QInputDialog::intValueSelected, this, [this, from, &choice](int value) {
        CurveBranches branches;
        branches.*choice.limit = static_cast<unsigned>(value);
        Trace(from, branches);
    });
    asking_ = dialog;
    // Returns at once; the trace starts later from the signal, and cancelling starts none.
    dialog->open();
}

void ChartCurves::Trace(PlanePoint from, CurveBranches branches) {
    // The old curves go before the inputs are read, so they are gone even if Shown raises or the
    // trace is stopped or fails.
    plot_->Clear();
    // Read once here and captured by value, so a zoom during the trace doesn't change the region
    // it covers.
    const Source source = Shown();
    auto traced = std::make_shared<CurvesOfCycle>();
    const auto ended = [this] { emit Ended(); };
    host_.runs.StartAnalysis(
        [traced, from, source, branches](ComputationState&, const Form&, const RunOptions& run) {
            // The trace is given no stop flag as an argument; the scope holds the run's own for as
            // long as it works.
            const StopScope stop(run.stopRequested);
            *traced = TraceBifurcationCurves(source.map, source.start, from, source.region,
                                             kWindowPeriods, run.onProgress, branches);
        },
        [this, traced, source, ended] {
            // The counts are taken before the move below gives the curves away.
            std::size_t special = 0;
            for (const BifurcationCurve& curve : traced->curves) special += curve.special.size();
            host_.status.setText(QStringLiteral("Цикл периода %1: кривых %2, особых точек %3")
                                     .arg(traced->period)
                                     .arg(traced->curves.size())
                                     .arg(special));
            traced_ = source;
            plot_->Show(std::move(*traced));
            ended();
        },
        ended);
}

ChartCurves::Source ChartCurves::Shown() const {
    // The zeros stand for a1 and a2: the trace gets its point separately, and Covers doesn't
    // compare them.
    OrbitInputs orbit(host_.runs.RunInputs());
    const QCPRange x = host_.Plot().xAxis->range(), y = host_.Plot().yAxis->range();
    return {ParametersOf(orbit, 0, 0), StartOf(orbit), {x.lower, x.upper, y.lower, y.upper}};
}

bool ChartCurves::Covers(const Source& traced, const Source& now) {
    const PlaneRectangle& t = traced.region;
    const PlaneRectangle& n = now.region;
    const Extended a1Slack = kRegionSlack * (t.a1To - t.a1From);
    const Extended a2Slack = kRegionSlack * (t.a2To - t.a2From);
    return traced.map.equation == now.map.equation &&
           traced.map.coefficient == now.map.coefficient &&
           traced.start.current == now.start.current &&
           traced.start.previous == now.start.previous && n.a1From >= t.a1From - a1Slack &&
           n.a1To <= t.a1To + a1Slack && n.a2From >= t.a2From - a2Slack &&
           n.a2To <= t.a2To + a2Slack;
}

void ChartCurves::OnPicture(const NewPicture& picture) {
    if (!plot_->Shown()) return;
    // Stays false in another work mode and when Shown raises, so the curves are cleared in both
    // cases.
    bool covered = false;
    if (host_.runs.RunInputs().workMode == kSolutionRegion) {
        try {
            Source now = Shown();
            // The chart shows a new picture's region once it is drawn, a recompute's at once.
            if (!picture.drawn && (kViewRecomputes & CauseBit(picture.cause)) == 0) {
                // The axes still show the old region here, so the traced one is put in its place
                // and only the map and the start decide.
                now.region = traced_.region;
            }
            covered = Covers(traced_, now);
        } catch (const Exception&) {
            // Its run reports the box.
        }
    }
    if (!covered) plot_->Clear();
}

}  // namespace orbitscope
