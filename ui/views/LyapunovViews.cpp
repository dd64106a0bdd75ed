// Which of the two views is on, what computes it, and what a new picture does to it.
#include "ui/views/LyapunovViews.h"

#include <QAction>
#include <QMenu>

#include <utility>

#include "modes/WorkModes.h"
#include "ui/Unit1.h"
#include "ui/chart/Chart.h"
#include "ui/chart/PointSeries.h"
#include "ui/runs/ViewScan.h"
#include "ui/views/ExponentValues.h"

namespace orbitscope {

namespace {

// The batch tool's transient and length, so that the window and --lyapunov agree cell for
// cell. Fast enough for a picture: the default one's map takes about 0,2 s on 15 threads, a
// plane of bounded orbits a few seconds, with progress and Esc (docs/performance.md).
const LyapunovOptions kWindowLyapunov{};

struct MapResult {
    ScanGrid grid;
    std::vector<LargestExponent> largest;
};

struct StripResult {
    std::vector<Extended> a2;
    std::vector<LargestExponent> largest;
};

}  // namespace

LyapunovViews::LyapunovViews(TForm1* form)
    : QObject(form),
      form_(form),
      map_(std::make_unique<ExponentMap>(form->Chart1)),
      strip_(std::make_unique<ExponentStrip>(form->Chart1)) {
    mapAction_ = new QAction(QStringLiteral("Показатель Ляпунова"), form);
    // A bare letter, window-wide: a box with the focus takes the printable keys before any
    // shortcut is matched (QLineEdit accepts their ShortcutOverride), so L types an L there and
    // switches the view anywhere else.
    mapAction_->setShortcut(QKeySequence(Qt::Key_L));
    mapAction_->setShortcutContext(Qt::WindowShortcut);
    form->addAction(mapAction_);
    stripAction_ = new QAction(QStringLiteral("λ(a2)"), form);
    for (QAction* action : {mapAction_, stripAction_}) {
        action->setCheckable(true);
        connect(action, &QAction::triggered, this, [this, action](bool on) { Toggle(action, on); });
    }
    form->Chart().SetReadoutPart([this](double x, double y) { return map_->ReadoutAt(x, y); });

    // Queued: a recompute that the run's end starts goes first, and this waits for its end.
    connect(
        form, &TForm1::RunFinished, this, [this] { Follow(form_->LastRunWhole()); },
        Qt::QueuedConnection);
    connect(
        form, &TForm1::ViewRestored, this, [this] { Follow(true); }, Qt::QueuedConnection);
}

void LyapunovViews::AddTo(QMenu* menu) {
    menu->addAction(mapAction_);
    menu->addAction(stripAction_);
    connect(menu, &QMenu::aboutToShow, this, [this] {
        mapAction_->setEnabled(!form_->Running() && MapApplies());
        stripAction_->setEnabled(!form_->Running() && StripApplies());
    });
    // The key works whenever there is a view to shade; the menu greys it out only while open.
    connect(menu, &QMenu::aboutToHide, this, [this] {
        mapAction_->setEnabled(true);
        stripAction_->setEnabled(true);
    });
}

bool LyapunovViews::MapApplies() const {
    return form_->RunInputs().workMode == kSolutionRegion && form_->Series1->CellCount() > 0;
}

bool LyapunovViews::StripApplies() const {
    return form_->RunInputs().workMode == kBifurcation && form_->Series1->Count() > 0;
}

void LyapunovViews::Toggle(QAction* action, bool on) {
    if (form_->Running()) {
        // Unchecking a view while it is computed stops it; anything else waits for the run.
        if (!on && computing_ == action) {
            form_->StopRun();
        } else {
            action->setChecked(!on);
        }
        return;
    }
    if (!on) {
        Off(action);
    } else if (action == mapAction_ ? MapApplies() : StripApplies()) {
        Compute(action);
    } else {
        action->setChecked(false);
    }
}

void LyapunovViews::Compute(QAction* action) {
    if (action == mapAction_) {
        ComputeMap();
    } else {
        ComputeStrip();
    }
    if (form_->Running()) {
        computing_ = action;
    } else {
        Off(action);
    }
}

void LyapunovViews::Failed() {
    // Ended without a result: stopped, or an error that has been reported.
    if (QAction* action = std::exchange(computing_, nullptr)) Off(action);
}

void LyapunovViews::ComputeMap() {
    const std::optional<ViewRecompute> view =
        ViewRecomputeOf(form_->RunInputs(), form_->State(), *form_->Chart1);
    if (!view) return;
    auto result = std::make_shared<MapResult>();
    form_->StartAnalysis(
        [inputs = view->inputs, result](ComputationState&, const Form&, const RunOptions& run) {
            result->grid = GridOfBoxes(inputs);
            result->largest = LargestExponentsOver(result->grid, inputs, kWindowLyapunov, run);
        },
        [this, result] {
            computing_ = nullptr;
            form_->RunStatus->setText(ExponentsSummary(result->largest));
            map_->Show(result->grid, std::move(result->largest));
            form_->Series1->setVisible(false);
            form_->Chart1->replot(QCustomPlot::rpQueuedReplot);
        },
        [this] { Failed(); });
}

void LyapunovViews::ComputeStrip() {
    const QCPRange range = form_->Chart1->xAxis->range();
    auto result = std::make_shared<StripResult>();
    result->a2 = A2Line(range.lower, range.upper, form_->Chart1->axisRect()->width());
    form_->StartAnalysis(
        [result](ComputationState&, const Form& form, const RunOptions& run) {
            result->largest =
                LargestExponentsAlongA2(result->a2, form.inputs, kWindowLyapunov, run);
        },
        [this, result] {
            computing_ = nullptr;
            const Box a1 = kWorkModes[kBifurcation].a1.from;
            form_->RunStatus->setText(
                QStringLiteral("a1 %1; ").arg(QString::fromStdString(form_->RunInputs().Text(a1))) +
                ExponentsSummary(result->largest));
            strip_->Show(result->a2, result->largest);
            form_->Chart1->replot(QCustomPlot::rpQueuedReplot);
        },
        [this] { Failed(); });
}

void LyapunovViews::Off(QAction* action) {
    action->setChecked(false);
    if (action == mapAction_ && map_->Shown()) {
        map_->Hide();
        form_->Series1->setVisible(true);
        form_->Chart1->replot(QCustomPlot::rpQueuedReplot);
    }
    if (action == stripAction_ && strip_->Shown()) {
        strip_->Hide();
        form_->Chart1->replot(QCustomPlot::rpQueuedReplot);
    }
}

void LyapunovViews::Follow(bool whole) {
    if (form_->Running()) return;  // another run has started: its end comes here again
    for (QAction* action : {mapAction_, stripAction_}) {
        if (!action->isChecked()) continue;
        if (whole && (action == mapAction_ ? MapApplies() : StripApplies())) {
            Compute(action);
            return;
        }
        Off(action);
    }
}

}  // namespace orbitscope
