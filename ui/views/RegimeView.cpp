/*
 * Runs the regime scan as an analysis and puts its result on the chart, in the colour key, on the
 * status line and in the layer for the other plots. Compute and Restore both end in Present, which
 * keeps the result in shown_ for Kept and PublishLayer; Drop undoes what Present did. The status
 * line is remembered before Present writes to it, so that Drop can bring back the earlier text.
 */
#include "ui/views/RegimeView.h"

#include <memory>
#include <numeric>
#include <utility>

#include "engine/MapOrbit.h"
#include "modes/LargestExponents.h"
#include "platform/BoxText.h"
#include "ui/chart/ColourKey.h"
#include "ui/chart/PointSeries.h"
#include "ui/chart/RegimeColours.h"
#include "ui/views/ViewGrid.h"

namespace orbitscope {

namespace {

// The batch tool's lengths, so that the window and --regime agree cell for cell.
const RegimeOptions kWindowRegimes{};
// The swatch of the cyclic scale in the key.
constexpr int kKeyShades = 7;
constexpr int kSummaryDecimals = 3;

std::uint64_t TotalOf(const RegimeCounts& counts) {
    // The 64-bit zero sets the type of the sum: a plain 0 would add the counts up in int.
    return std::accumulate(counts.cells.begin(), counts.cells.end(), std::uint64_t{0});
}

// "Режим: ячеек n; вращение a … b", the span over the quasi-periodic cells, short enough for
// the status line beside the readout; the key counts each regime.
QString RegimesSummary(const RegimeCounts& counts) {
    QString text = QStringLiteral("Режим: ячеек %1").arg(TotalOf(counts));
    // With no quasi-periodic cell the span has no meaning, and its initial zeros would read as a
    // measured 0 … 0.
    if (counts.cells[static_cast<std::size_t>(Regime::Quasiperiodic)] > 0) {
        text += QStringLiteral("; %1 … %2")
                    .arg(RotationText(counts.lowestRotation, kSummaryDecimals),
                         RotationNumber(counts.highestRotation, kSummaryDecimals));
    }
    return text;
}

}  // namespace

std::vector<KeyEntry> RegimeKeyEntries(const RegimeCounts& counts) {
    std::vector<KeyEntry> entries;
    for (const RegimeEntry& regime : kRegimes) {
        const std::uint64_t cells = counts.cells[static_cast<std::size_t>(regime.regime)];
        // Counts of 700, 0 and 300 give two entries, 700 and 300, still adding up to the 1000 of
        // TotalOf.
        if (cells == 0) continue;
        KeyEntry entry{regime.colour, RegimeName(regime.regime), {}, cells, {}};
        if (regime.regime == Regime::Quasiperiodic) entry.shades = RotationShades(kKeyShades);
        entries.push_back(std::move(entry));
    }
    return entries;
}

RegimeMapView::RegimeMapView(ViewHost& host)
    : host_(host), shading_(&host.Plot()), line_(host.status) {
    host.chart.AddReadoutPart([this](double x, double y) { return shading_.ReadoutAt(x, y); });
    // A click on the rotations' scale switches it between those shown and all of them.
    QObject::connect(&host.chart, &ChartController::ClickedAt, &host.Plot(), [this](QPoint pos) {
        if (shading_.Scale() == nullptr || !shading_.Scale()->outerRect().contains(pos)) return;
        shading_.SetFitted(!shading_.Fitted());
        PublishLayer();
        host_.Plot().replot(QCustomPlot::rpQueuedReplot);
    });
}

void RegimeMapView::Compute(Ended ended) {
    const std::optional<FormInputs> view = ViewGridOf(host_);
    if (!view) return;
    auto result = std::make_shared<RegimeLayers>();
    line_.Remember();
    host_.runs.StartAnalysis(
        [inputs = *view, result](ComputationState&, const Form&, const RunOptions& run) {
            const ScanGrid grid = GridOfBoxes(inputs);
            OrbitInputs orbit(inputs);
            *result = LayersOf(
                grid, BoxToDouble(inputs, kStepBox),
                ScanRegimes(ParametersOf(orbit, 0, 0), StartOf(orbit), grid, kWindowRegimes, run));
        },
        [this, result, ended] {
            Present(result);
            ended(true);
        },
        [ended] { ended(false); });
}

std::shared_ptr<const ViewResult> RegimeMapView::Kept() const {
    return shown_ ? std::make_shared<KeptResult<RegimeLayers>>(shown_) : nullptr;
}

void RegimeMapView::Restore(std::shared_ptr<const ViewResult> kept) {
    // No analysis runs here, but Show alone does not save the text that TakeAway puts back.
    line_.Remember();
    // The cast is unchecked: kept must be a non-null result of this view's own Kept.
    Present(std::static_pointer_cast<const KeptResult<RegimeLayers>>(kept)->drawn);
}

void RegimeMapView::Present(std::shared_ptr<const RegimeLayers> layers) {
    // Kept before the move below, since PublishLayer reads shown_ and layers is empty by then.
    shown_ = layers;
    line_.Show(RegimesSummary(layers->counts));
    host_.key->ShowOwn(RegimeKeyEntries(layers->counts), TotalOf(layers->counts));
    shading_.Show(std::move(layers));
    PublishLayer();
    host_.Series().setVisible(false);
    host_.Plot().replot(QCustomPlot::rpQueuedReplot);
}

void RegimeMapView::PublishLayer() {
    if (!shown_) return;
    auto layer = std::make_shared<ViewLayer>();
    layer->frame = shown_->frame;
    // Image 1 is coloured for the fitted scale and image 0 for the whole one, so one flag must
    // choose both image and range: for rotations from 0,1 to 0,3, image 1 goes with that span.
    layer->image = shown_->images[shading_.Fitted() ? 1 : 0];
    layer->scale = RotationScale(shown_->counts, shading_.Fitted());
    layer->ownKey = ViewLayer::OwnKey{RegimeKeyEntries(shown_->counts), TotalOf(shown_->counts)};
    host_.layers->Show(ViewId::Regimes, std::move(layer));
}

void RegimeMapView::Drop(bool) {
    line_.TakeAway();
    shown_.reset();
    host_.layers->Hide(ViewId::Regimes);
    // Without a result on the chart this view has not hidden the points, and showing them could
    // undo what another view has done.
    if (!shading_.Shown()) return;
    host_.key->TakeOwnAway();
    shading_.Hide();
    host_.Series().setVisible(true);
    host_.Plot().replot(QCustomPlot::rpQueuedReplot);
}

}  // namespace orbitscope
