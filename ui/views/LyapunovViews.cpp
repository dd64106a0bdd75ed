// What computes each of the two views and what takes it away.
#include "ui/views/LyapunovViews.h"

#include <QLabel>

#include <memory>
#include <utility>

#include "modes/LargestExponents.h"
#include "platform/BoxText.h"
#include "platform/NumberText.h"
#include "ui/chart/PointSeries.h"
#include "ui/views/ExponentValues.h"
#include "ui/views/ViewGrid.h"

namespace orbitscope {

namespace {

// The batch tool's transient and length, so that the window and --lyapunov agree cell for
// cell. Fast enough for a picture: the default one's map takes about 0,2 s on 15 threads, a
// plane of bounded orbits a few seconds, with progress and Esc (docs/performance.md).
const LyapunovOptions kWindowLyapunov{};

}  // namespace

// What the map is drawn from, kept with the picture.
struct LyapunovMapView::MapResult : ViewResult {
    ScanGrid grid;
    std::vector<OrbitExponent> values;
    std::shared_ptr<const ViewLayer> layer;
};

LyapunovMapView::LyapunovMapView(ViewHost& host, ViewId id, const ExponentChoice& which)
    : host_(host), id_(id), which_(which), map_(&host.Plot(), which), line_(host.status) {
    host.chart.AddReadoutPart([this](double x, double y) { return map_.ReadoutAt(x, y); });
}

void LyapunovMapView::Compute(Ended ended) {
    const std::optional<FormInputs> view = ViewGridOf(host_);
    if (!view) return;
    auto result = std::make_shared<MapResult>();
    line_.Remember();
    host_.runs.StartAnalysis(
        [inputs = *view, result, &which = which_](ComputationState&, const Form&,
                                                  const RunOptions& run) {
            result->grid = GridOfBoxes(inputs);
            result->values = ExponentsOver(result->grid, inputs, kWindowLyapunov, run, which);
            result->layer = std::make_shared<const ViewLayer>(ExponentLayerOf(
                result->grid, result->values, BoxToDouble(inputs, kStepBox), which));
        },
        [this, result, ended] {
            Present(result);
            ended(true);
        },
        [ended] { ended(false); });
}

std::shared_ptr<const ViewResult> LyapunovMapView::Kept() const {
    return shown_;
}

void LyapunovMapView::Restore(std::shared_ptr<const ViewResult> kept) {
    line_.Remember();
    Present(std::static_pointer_cast<const MapResult>(kept));
}

void LyapunovMapView::Present(std::shared_ptr<const MapResult> result) {
    shown_ = result;
    line_.Show(ExponentsSummary(result->values, which_));
    // The values live as long as the result that holds them.
    map_.Show(result->layer,
              std::shared_ptr<const std::vector<OrbitExponent>>(result, &result->values));
    host_.layers->Show(id_, result->layer);
    host_.Series().setVisible(false);
    host_.Plot().replot(QCustomPlot::rpQueuedReplot);
}

void LyapunovMapView::Drop(bool) {
    line_.TakeAway();
    shown_.reset();
    host_.layers->Hide(id_);
    if (!map_.Shown()) return;
    map_.Hide();
    host_.Series().setVisible(true);
    host_.Plot().replot(QCustomPlot::rpQueuedReplot);
}

LyapunovStripView::LyapunovStripView(ViewHost& host)
    : host_(host), strip_(&host.Plot()), line_(host.status) {}

void LyapunovStripView::Compute(Ended ended) {
    const QCPRange range = host_.Plot().xAxis->range();
    auto result = std::make_shared<ViewLayer::Strip>();
    result->a2 = A2Line(range.lower, range.upper, host_.Plot().axisRect()->width());
    // The diagram's own a1: a recompute of its view replaces the box that gave it.
    const Extended a1 = host_.runs.DiagramA1();
    line_.Remember();
    host_.runs.StartAnalysis(
        [result, a1](ComputationState&, const Form& form, const RunOptions& run) {
            result->largest =
                LargestExponentsAlongA2(a1, result->a2, form.inputs, kWindowLyapunov, run);
        },
        [this, result, a1, ended] {
            line_.Show(QStringLiteral("a1 %1; ").arg(QString::fromStdString(FloatToStr(a1))) +
                       ExponentsSummary(result->largest, kLargestExponent));
            strip_.Show(result->a2, result->largest);
            auto layer = std::make_shared<ViewLayer>();
            layer->strip = result;
            host_.layers->Show(ViewId::LyapunovStrip, std::move(layer));
            host_.Plot().replot(QCustomPlot::rpQueuedReplot);
            ended(true);
        },
        [ended] { ended(false); });
}

void LyapunovStripView::Drop(bool) {
    line_.TakeAway();
    host_.layers->Hide(ViewId::LyapunovStrip);
    if (!strip_.Shown()) return;
    strip_.Hide();
    host_.Plot().replot(QCustomPlot::rpQueuedReplot);
}

}  // namespace orbitscope
