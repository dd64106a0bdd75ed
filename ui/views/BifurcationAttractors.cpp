#include "ui/views/BifurcationAttractors.h"

#include <QAction>
#include <QMenu>

#include <utility>

#include "modes/WorkModes.h"
#include "platform/NumberText.h"
#include "ui/Unit1.h"
#include "ui/chart/DensityMap.h"
#include "ui/chart/PointSeries.h"
#include "ui/runs/ErrorReport.h"

namespace orbitscope {

BifurcationAttractors::BifurcationAttractors(TForm1* form) : QObject(form), form_(form) {
    action_ = new QAction(QStringLiteral("Диаграмма аттракторов"), form);
    action_->setCheckable(true);
    connect(action_, &QAction::toggled, this, [this](bool on) {
        if (on && !shown_) Compute();
        if (!on) Hide();
    });
    // A new picture (a Start, F5, one from the history) replaces the iterates the diagram
    // stood for.
    connect(form->Button1, &QPushButton::clicked, this, [this] {
        if (form_->Running()) action_->setChecked(false);
    });
    connect(form, &TForm1::RunFinished, this, [this] { action_->setChecked(false); });
    connect(form, &TForm1::ViewRestored, this, [this] { action_->setChecked(false); });
}

void BifurcationAttractors::AddTo(QMenu& menu) {
    menu.addAction(action_);
    connect(&menu, &QMenu::aboutToShow, this, [this] {
        action_->setEnabled(!form_->Running() && form_->RunInputs().workMode == kBifurcation);
    });
}

void BifurcationAttractors::Compute() {
    Guarded([this] {
        if (form_->Running() || form_->RunInputs().workMode != kBifurcation) {
            action_->setChecked(false);
            return;
        }
        const QCPRange a2 = form_->Chart1->xAxis->range();
        const QRect area = form_->Chart1->axisRect()->rect();
        AttractorDiagramOptions options;
        options.columns = static_cast<unsigned>(area.width());
        options.densityRows = static_cast<unsigned>(area.height());
        auto diagram = std::make_shared<AttractorDiagram>();
        form_->StartAnalysis(
            [diagram, options, a2](ComputationState&, const Form& form, const RunOptions& run) {
                const ParameterSegment segment =
                    BifurcationSegment(form.inputs, a2.lower, a2.upper);
                *diagram = ComputeAttractorDiagram(form.inputs, segment, options, run);
            },
            [this, diagram, a2] { Show(diagram, a2.lower, a2.upper); },
            // Stopped or failed: nothing was drawn.
            [this] { action_->setChecked(false); });
    });
}

void BifurcationAttractors::Show(std::shared_ptr<const AttractorDiagram> diagram, double a2From,
                                 double a2To) {
    shown_ = std::move(diagram);
    // Made for the diagram and taken away with it, so the chart holds only its series else.
    if (map_ == nullptr) map_ = NewDensityMap(form_->Chart1->xAxis, form_->Chart1->yAxis);
    SetDensity(*map_, *shown_, a2From, a2To);
    form_->Series1->setVisible(false);
    form_->Chart1->replot(QCustomPlot::rpQueuedReplot);
    status_ = QStringLiteral("Диаграмма аттракторов: a1 = %1; столбцов %2")
                  .arg(QString::fromStdString(FloatToStr(shown_->columns.front().a1)))
                  .arg(shown_->columns.size());
    form_->RunStatus->setText(status_);
}

void BifurcationAttractors::Hide() {
    if (!shown_) return;
    shown_.reset();
    form_->Chart1->removePlottable(std::exchange(map_, nullptr));
    form_->Series1->setVisible(true);
    // A picture from the history brings its own status.
    if (form_->RunStatus->text() == status_) form_->RunStatus->clear();
    form_->Chart1->replot(QCustomPlot::rpQueuedReplot);
}

}  // namespace orbitscope
