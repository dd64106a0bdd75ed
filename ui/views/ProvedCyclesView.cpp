/*
 * Outlines the cells whose cycles are proved attracting, and reports the proofs in a key, a status
 * line and the readout at the pointer. The base class is given ProofPictureOf to compute the
 * picture, and Show turns the result into a layer, a key and an outline. The picture keeps only a
 * code for each cell, so ReadoutAt computes the proof of the pointed cell again and remembers its
 * text. Show and Drop both forget that text, since it belongs to one picture.
 */
#include "ui/views/ProvedCyclesView.h"

#include <QLocale>

#include "engine/CycleProofText.h"
#include "ui/views/ViewLayers.h"

namespace orbitscope {

namespace {

// Green for proved, on the dark panel and over the verdicts' colours; grey for the rest.
constexpr TColor kProvedColour = 0x00C000;
constexpr TColor kUnprovedColour = 0x808080;

QString Grouped(std::uint64_t count) {
    return QLocale(QLocale::Russian, QLocale::Russia).toString(static_cast<qulonglong>(count));
}

}  // namespace

// Measured against the cells with a period, not the whole grid: 390 proved among 400 periodic
// cells of 1000 reads "390 из 400".
QString ProofsSummary(const ProofPicture& picture) {
    return QStringLiteral("Доказанные циклы: %1 из %2 с периодом")
        .arg(Grouped(picture.counts.proved), Grouped(picture.counts.periodic));
}

QString ProofReadout(const std::optional<CycleProof>& proof) {
    if (!proof) return QStringLiteral("без периода");
    return QString::fromStdString(ProofLine(*proof));
}

ProvedCyclesView::ProvedCyclesView(ViewHost& host)
    : GridPictureView(host, ProofPictureOf),
      outlines_(new CellOutlines(&host.Plot())),
      key_(&host.Plot()) {
    host.chart.AddReadoutPart([this](double x, double y) { return ReadoutAt(x, y); });
}

void ProvedCyclesView::Show(const ProofPicture& picture) {
    readCell_.reset();
    line_.Show(ProofsSummary(picture));
    const ProofCounts& counts = picture.counts;
    // The second entry is a difference of unsigned counts, so proved must not exceed periodic.
    // With 400 periodic and 390 proved it shows 10; cells without a period are in neither entry.
    std::vector<CountEntry> entries{
        {kProvedColour, QStringLiteral("доказан притягивающий"), counts.proved},
        {kUnprovedColour, QStringLiteral("не доказан"), counts.periodic - counts.proved}};
    const std::size_t kept = entries.size();
    // Unproved cells get a key entry but no outline.
    std::vector<CellOutline> outlines{{kProvedColour, picture.attracting}};
    auto layer = std::make_shared<ViewLayer>();
    layer->frame = picture.frame;
    layer->outlines = outlines;
    layer->counts = ViewLayer::Counts{QStringLiteral("Доказанные циклы"), entries, kept};
    host_.layers->Show(ViewId::ProvedCycles, std::move(layer));
    key_.Show(QStringLiteral("Доказанные циклы"), std::move(entries), kept);
    outlines_->Show(picture.frame, std::move(outlines));
    host_.Plot().replot(QCustomPlot::rpQueuedReplot);
}

// The status line and the layer are withdrawn even when no picture has arrived; the outlines and
// the key are touched only if one was shown.
void ProvedCyclesView::Drop(bool) {
    line_.TakeAway();
    host_.layers->Hide(ViewId::ProvedCycles);
    readCell_.reset();
    if (!picture_) return;
    picture_.reset();
    outlines_->Clear();
    key_.Hide();
    host_.Plot().replot(QCustomPlot::rpQueuedReplot);
}

QString ProvedCyclesView::ReadoutAt(double a1, double a2) {
    if (!picture_) return {};
    const std::optional<std::uint64_t> cell = picture_->frame.CellAt(a1, a2);
    if (!cell) return {};
    if (cell == readCell_) return readText_;
    // One cell's search and proof, as the map made them, for what the codes do not keep.
    const bool periodic = picture_->proofs[*cell] != kNoCycleProofCode;
    readCell_ = cell;
    // A cell whose code says it has no period skips the search and the proof, and the empty
    // optional reads as «без периода».
    readText_ = ProofReadout(periodic ? ProofOfCell(*picture_, *cell) : std::nullopt);
    return readText_;
}

}  // namespace orbitscope
