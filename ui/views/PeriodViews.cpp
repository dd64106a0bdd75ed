// What computes each of the two views and what takes it away.
#include "ui/views/PeriodViews.h"

#include <QLabel>
#include <QLocale>

#include <algorithm>
#include <cmath>
#include <utility>

#include "output/PeriodPalette.h"
#include "platform/FloatingPoint.h"
#include "ui/chart/PointSeries.h"
#include "ui/chart/Utf8Text.h"
#include "ui/views/ViewGrid.h"
#include "ui/views/ViewLayers.h"

namespace orbitscope {

namespace {

// Distinct from one another and, on the dark panel and the verdicts' colours, easy to follow:
// magenta, orange and cyan.
constexpr std::array<TColor, kDisagreements.size()> kDisagreementColours{0xFF00FF, 0x0080FF,
                                                                         0xFFFF00};

// Multipliers are written through this locale: a decimal comma and no separator between thousands.
// Counts go through Grouped, which keeps the separator.
QLocale Russian() {
    QLocale russian(QLocale::Russian, QLocale::Russia);
    russian.setNumberOptions(QLocale::OmitGroupSeparator);
    return russian;
}

// Always three decimals, so 0.5 reads "0,500".
QString Number(Extended value) {
    // A zero part is written 0 whatever its sign.
    return Russian().toString(value == 0 ? 0.0 : NarrowToDouble(value), 'f', 3);
}

// A real multiplier is written alone. For a complex one the sign becomes the operator and fabs
// strips it from the number, so 0.25 and -0.5 give "0,250 − 0,500i" and not a plus followed by a
// minus. The test against zero is exact: an imaginary part of 0.0001 still gets its term, as "+
// 0,000i".
QString MultiplierText(const Multiplier& mu) {
    if (mu.im == 0) return Number(mu.re);
    return Number(mu.re) + (mu.im < 0 ? QStringLiteral(" − ") : QStringLiteral(" + ")) +
           Number(std::fabs(mu.im)) + QStringLiteral("i");
}

// The cast names the overload of toString, since std::uint64_t need not be the same type as
// qulonglong.
QString Grouped(std::uint64_t count) {
    return QLocale(QLocale::Russian, QLocale::Russia).toString(static_cast<qulonglong>(count));
}

}  // namespace

// The two reserved codes are sorted out first; otherwise they would be read as the lengths of
// periods.
QString PeriodName(std::uint8_t code) {
    if (code == kNoPeriodCode) return QStringLiteral("без периода");
    if (code == kDivergesCode) return QStringLiteral("расходятся");
    return QStringLiteral("период %1").arg(code);
}

// Relies on one entry per code: each entry with an ordinary code counts as one more period
// present. The total is the size of the grid, and cells not computed have no entry, so the parts
// may add up to less. With 600 cells of period 1, 200 of period 3, 150 without a period and 40
// diverging in a grid of 1000, it reports 2 periods over 800 cells, then 150 and 40 of 1000.
QString PeriodsSummary(const PeriodPicture& picture) {
    std::uint64_t periodic = 0, none = 0, diverging = 0, periods = 0;
    for (const PeriodCount& count : picture.counts) {
        if (count.code == kNoPeriodCode) {
            none += count.cells;
        } else if (count.code == kDivergesCode) {
            diverging += count.cells;
        } else {
            periodic += count.cells;
            ++periods;
        }
    }
    // The first arg fills %1, the lowest marker left, and the call with four texts then fills %2
    // to %5 in one pass.
    return QStringLiteral("Периодов %1 (клеток %2), без периода %3, расходятся %4 из %5")
        .arg(periods)
        .arg(Grouped(periodic), Grouped(none), Grouped(diverging),
             Grouped(picture.periods.codes.size()));
}

// A kind without cells is still named, with its zero, so the line has the same parts for every
// picture.
QString DisagreementsSummary(const DisagreementPicture& picture) {
    QString text = QStringLiteral("Расхождения с вердиктом: ");
    for (std::size_t kind = 0; kind < kDisagreements.size(); ++kind) {
        if (kind > 0) text += QStringLiteral(", ");
        text += CountText(Utf8Text(kDisagreements[kind].name), picture.kinds[kind].size());
    }
    return text;
}

// Divergence is tested before the cycle, so an orbit that diverges is not reported as merely
// having no period.
QString CycleReadout(const PeriodFound& found) {
    if (found.diverges) return QStringLiteral("орбита расходится");
    if (!found.cycle) return QStringLiteral("без периода");
    const TrueCycle& cycle = *found.cycle;
    return QStringLiteral("период %1, μ1 %2, μ2 %3")
        .arg(cycle.period)
        .arg(MultiplierText(cycle.multipliers[0]), MultiplierText(cycle.multipliers[1]));
}

// The readout part is registered once, here, and captures this. It needs no removal when the view
// is dropped, because ReadoutAt answers with an empty text while there is no picture.
TruePeriodView::TruePeriodView(ViewHost& host)
    : GridPictureView(host, PeriodPictureOf),
      cells_(new CellImage(&host.Plot())),
      key_(&host.Plot()) {
    host.chart.AddReadoutPart([this](double x, double y) { return ReadoutAt(x, y); });
}

// Forgets the cell last read first: the same cell number in a new picture may stand for another
// orbit. The series of points is hidden while the image stands in its place, and Drop makes it
// visible again.
void TruePeriodView::Show(const PeriodPicture& picture) {
    readCell_.reset();
    line_.Show(PeriodsSummary(picture));
    std::vector<CountEntry> entries;
    for (const PeriodCount& count : picture.counts) {
        entries.push_back({PeriodColour(count.code), PeriodName(count.code), count.cells});
    }
    // Those without a period stay at the foot of the key.
    const std::size_t kept = static_cast<std::size_t>(
        std::count_if(picture.counts.begin(), picture.counts.end(), [](const PeriodCount& count) {
            return count.code == kNoPeriodCode || count.code == kDivergesCode;
        }));
    auto layer = std::make_shared<ViewLayer>();
    layer->frame = picture.frame;
    layer->image = picture.image;
    // The layer takes a copy of the entries; the key moves from them just below, so this must come
    // first.
    layer->counts = ViewLayer::Counts{QStringLiteral("Истинный период"), entries, kept};
    host_.layers->Show(ViewId::TruePeriod, std::move(layer));
    key_.Show(QStringLiteral("Истинный период"), std::move(entries), kept);
    cells_->Show(picture.frame, picture.image);
    host_.Series().setVisible(false);
    host_.Plot().replot(QCustomPlot::rpQueuedReplot);
}

// The line and the layer are cleared even if no image is up. The rest is guarded by Shown, so that
// a view which has not hidden the series does not make it visible. The picture goes before the
// image is cleared, which silences the readout.
void TruePeriodView::Drop(bool) {
    line_.TakeAway();
    host_.layers->Hide(ViewId::TruePeriod);
    picture_.reset();
    readCell_.reset();
    if (!cells_->Shown()) return;
    cells_->Clear();
    key_.Hide();
    host_.Series().setVisible(true);
    host_.Plot().replot(QCustomPlot::rpQueuedReplot);
}

QString TruePeriodView::ReadoutAt(double a1, double a2) {
    if (!picture_) return {};
    const std::optional<std::uint64_t> cell = picture_->frame.CellAt(a1, a2);
    if (!cell) return {};
    // The cell holds a value by now, so an empty readCell_ cannot match it.
    if (cell == readCell_) return readText_;
    // One cell's search, as the map made it, for the multipliers the map does not keep.
    const std::uint8_t code = picture_->periods.codes[*cell];
    PeriodFound found;
    found.diverges = code == kDivergesCode;
    // The search runs just for a cell with a period. The other two answers follow from the map's
    // code alone, which spares the caller a search over an orbit that has no multipliers to show.
    if (code != kNoPeriodCode && code != kDivergesCode) found = CycleOfCell(*picture_, *cell);
    readCell_ = cell;
    readText_ = CycleReadout(found);
    return readText_;
}

DisagreementView::DisagreementView(ViewHost& host)
    : host_(host),
      outlines_(new CellOutlines(&host.Plot())),
      key_(&host.Plot()),
      line_(host.status) {}

// Without a grid nothing is started and ended is not called. The job writes to a result of its
// own, shared by the two callbacks, and picture_ changes only in Present, so what is drawn stays
// untouched while the job runs or if it fails.
void DisagreementView::Compute(Ended ended) {
    const std::optional<FormInputs> view = ViewGridOf(host_);
    if (!view) return;
    auto result = std::make_shared<DisagreementPicture>();
    line_.Remember();
    host_.runs.StartAnalysis(
        [inputs = *view, result](ComputationState& state, const Form&, const RunOptions& run) {
            *result = DisagreementsOf(state, inputs, run);
        },
        [this, result, ended] {
            Present(result);
            ended(true);
        },
        [ended] { ended(false); });
}

// Shares the drawn picture with the history instead of copying it, which works because it is held
// as const once presented.
std::shared_ptr<const ViewResult> DisagreementView::Kept() const {
    return picture_ ? std::make_shared<KeptResult<DisagreementPicture>>(picture_) : nullptr;
}

// The cast is unchecked: the argument must be a non-null result that Kept of this class gave.
void DisagreementView::Restore(std::shared_ptr<const ViewResult> kept) {
    line_.Remember();
    Present(std::static_pointer_cast<const KeptResult<DisagreementPicture>>(kept)->drawn);
}

// The common end of Compute and Restore. Names, colours, cell lists and outlines are all matched
// by the index of the kind, so the colour table must keep the order of kDisagreements. The series
// stays visible, as outlines leave the verdicts under them readable.
void DisagreementView::Present(std::shared_ptr<const DisagreementPicture> result) {
    picture_ = result;
    line_.Show(DisagreementsSummary(*result));
    std::vector<CountEntry> entries;
    std::vector<CellOutline> outlines;
    for (std::size_t kind = 0; kind < kDisagreements.size(); ++kind) {
        entries.push_back({kDisagreementColours[kind], Utf8Text(kDisagreements[kind].name),
                           result->kinds[kind].size()});
        outlines.push_back({kDisagreementColours[kind], result->outlines[kind]});
    }
    const std::size_t kept = entries.size();  // too few to give way
    auto layer = std::make_shared<ViewLayer>();
    layer->frame = result->frame;
    // Copied for the layer, since the outlines on the chart move from the same vector below.
    layer->outlines = outlines;
    layer->counts = ViewLayer::Counts{QStringLiteral("Расхождения"), entries, kept};
    host_.layers->Show(ViewId::Disagreements, std::move(layer));
    key_.Show(QStringLiteral("Расхождения"), std::move(entries), kept);
    outlines_->Show(result->frame, std::move(outlines));
    host_.Plot().replot(QCustomPlot::rpQueuedReplot);
}

// The line and the layer come before the guard: between Compute and Present there is no picture
// yet, but the line has already been told to remember.
void DisagreementView::Drop(bool) {
    line_.TakeAway();
    host_.layers->Hide(ViewId::Disagreements);
    if (!picture_) return;
    picture_.reset();
    outlines_->Clear();
    key_.Hide();
    host_.Plot().replot(QCustomPlot::rpQueuedReplot);
}

}  // namespace orbitscope
