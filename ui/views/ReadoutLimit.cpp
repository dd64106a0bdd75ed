/*
 * Adds to the chart's readout a number found by following the orbit of the point under the
 * pointer. NoteOf returns the number if it is known, otherwise it notes the point and restarts a
 * timer; once the pointer rests, Follow computes on a background run, and Answered stores the
 * result and refreshes the readout, which asks NoteOf again. A counter of pictures keeps an answer
 * for an earlier picture from being shown on a new one.
 */
#include "ui/views/ReadoutLimit.h"

#include <optional>

#include "engine/Verdict.h"
#include "modes/GridCells.h"
#include "modes/PointOrbit.h"
#include "modes/WorkModes.h"
#include "ui/chart/PointSeries.h"
#include "ui/runs/BackgroundRun.h"

namespace orbitscope {

namespace {

// The range is checked before the cast, since the verdict is a plain number.
bool CarriesNumber(const PlotPoint& point) {
    return point.verdict >= 0 && point.verdict < kVerdictCount &&
           InfoOf(static_cast<Verdict>(point.verdict)).carriesNumber;
}

}  // namespace

ReadoutLimit::ReadoutLimit(const ViewHost& host)
    : QObject(&host.window), host_(host), run_(new BackgroundRun(this)) {
    // Each start() begins the wait anew, so passing quickly over many points starts no run.
    rest_.setSingleShot(true);
    rest_.setInterval(kRestMilliseconds);
    connect(&rest_, &QTimer::timeout, this, &ReadoutLimit::Follow);
    connect(run_, &BackgroundRun::Finished, this, &ReadoutLimit::Answered);
    // Point indices mean nothing in a new picture, so both are forgotten, and the new count makes
    // Answered discard a run still under way.
    connect(&host.runs, &RunCarrier::PictureChanged, this, [this] {
        ++picture_;
        known_ = asked_ = -1;
    });
    host.chart.SetPointNote([this](long index) { return NoteOf(index); });
}

bool ReadoutLimit::ShowsOrbits() const {
    return host_.Shows(kSolutionRegion) || host_.Shows(kParticularSolution);
}

QString ReadoutLimit::NoteOf(long index) {
    if (!ShowsOrbits()) return {};
    if (index == known_) return number_;
    if (!CarriesNumber(host_.Series().Point(static_cast<std::size_t>(index)))) return {};
    asked_ = index;
    rest_.start();
    return {};
}

void ReadoutLimit::Follow() {
    // With a run under way nothing is lost: Answered starts the timer again for the point asked
    // last.
    if (asked_ < 0 || !ShowsOrbits() || run_->Running()) return;
    const auto index = static_cast<std::size_t>(asked_);
    // A scan's point is a cell of its raster; a particular solution's, of its one orbit. The
    // cell's sums are found on the run's thread.
    const std::optional<RasterCells::PointCell> at = host_.Series().CellOf(index);
    following_ = std::make_shared<std::string>();
    // Kept apart from `asked_`, which may move on while the run works.
    followed_ = asked_;
    followedPicture_ = picture_;
    run_->Start(
        host_.runs.RunInputs(), host_.runs.State(),
        [number = following_, at, index](ComputationState& state, const Form& form,
                                         const RunOptions&) {
            const CellParameters cell = at ? ParametersOfCell(state.sweep, at->cell)
                                           : CellParameters{state.sweep.A1From, state.sweep.A2From};
            const std::size_t reason = at ? (at->second ? 1 : 0) : index;
            *number = VerdictNumberOf(state.engine, form.inputs, cell.a1, cell.a2, reason);
        },
        nullptr);
}

void ReadoutLimit::Answered() {
    if (!run_->Error() && followedPicture_ == picture_) {
        // Both must be set before the refresh, which reads them through NoteOf.
        known_ = followed_;
        number_ = QString::fromStdString(*following_);
        host_.chart.RefreshReadout();
    }
    // The pointer went on to another point while this one was followed.
    if (asked_ >= 0 && asked_ != known_) rest_.start();
}

}  // namespace orbitscope
