#include "ui/views/AttractorActions.h"

#include <QAction>

#include <memory>
#include <utility>

#include "modes/GridCells.h"
#include "modes/MultistabilityMap.h"
#include "modes/ScanRaster.h"
#include "modes/WorkModes.h"
#include "platform/NumberText.h"
#include "ui/Unit1.h"
#include "ui/chart/Chart.h"
#include "ui/chart/PointSeries.h"
#include "ui/runs/ErrorReport.h"
#include "ui/tools/BasinsWindow.h"
#include "ui/views/MultistableHatch.h"

namespace orbitscope {

AttractorActions::AttractorActions(TForm1* form) : QObject(form), form_(form) {
    basins_ = new QAction(QStringLiteral("Бассейны притяжения"), form);
    connect(basins_, &QAction::triggered, this, &AttractorActions::ShowBasins);
    multistability_ = new QAction(QStringLiteral("Мультистабильность"), form);
    multistability_->setCheckable(true);
    connect(multistability_, &QAction::toggled, this, &AttractorActions::ShowMultistability);
    hatch_ = new MultistableHatch(form->Chart1);
    // The count belongs to the picture it was made for.
    const auto newPicture = [this] {
        counted_ = false;  // the status line is the new picture's
        multistability_->setChecked(false);
    };
    connect(form->Button1, &QPushButton::clicked, this, newPicture);
    connect(form, &TForm1::RunFinished, this, newPicture);
    connect(form, &TForm1::ViewRestored, this, newPicture);
}

void AttractorActions::PrepareAt(QPoint chartPixel) {
    const bool scanned = !form_->Running() && form_->RunInputs().workMode == kSolutionRegion &&
                         form_->Series1->Count() > 0;
    menuPixel_ = chartPixel;
    menuPoint_ = -1;
    if (scanned) {
        const long index = form_->Chart().PointAt(chartPixel);
        if (index >= 0 && form_->Series1->Point(static_cast<std::size_t>(index)).verdict >= 0) {
            menuPoint_ = index;
        }
    }
    basins_->setEnabled(scanned && form_->Chart1->axisRect()->rect().contains(chartPixel));
    multistability_->setEnabled(scanned);
}

void AttractorActions::ShowBasins() {
    Guarded([this] {
        const FormInputs& inputs = form_->RunInputs();
        const QCPAxis* x = form_->Chart1->xAxis;
        const QCPAxis* y = form_->Chart1->yAxis;
        BasinsRequest request;
        request.inputs = inputs;
        request.a1 = x->pixelToCoord(menuPixel_.x());
        request.a2 = y->pixelToCoord(menuPixel_.y());
        if (menuPoint_ >= 0) {
            const CellParameters cell = ParametersOfCell(
                form_->State().sweep,
                form_->Series1->CellOf(static_cast<std::size_t>(menuPoint_))->cell);
            request.a1 = cell.a1;
            request.a2 = cell.a2;
        }
        request.lambda0 = StrToFloat(inputs.Text(kLambda0Box));
        request.lambda1 = StrToFloat(inputs.Text(kLambda1Box));
        request.width = x->range().size();
        request.height = y->range().size();
        if (window_ == nullptr) window_ = new BasinsWindow(form_);
        window_->Show(request);
    });
}

void AttractorActions::ShowMultistability(bool shown) {
    if (!shown) {
        if (std::exchange(counted_, false)) form_->RunStatus->setText(statusBefore_);
        hatch_->Clear();
        return;
    }
    if (form_->Running()) {
        const QSignalBlocker quiet(multistability_);
        multistability_->setChecked(false);
        return;
    }
    statusBefore_ = form_->RunStatus->text();
    // The last scan's own grid: the hatching lies on exactly the cells drawn and stays right
    // through zooms and pans. A cell costs its 16 starts' orbits, 15 to 25 times what its
    // verdict cost (docs/attractors.md), so a fine scan's count takes a while, with progress
    // and Esc; after F5 the grid is the view's at one to two pixels a cell, and quick.
    // A stopped or failed scan drew a prefix of its grid: only those cells are counted.
    auto map = std::make_shared<MultistabilityMap>();
    const std::uint64_t drawn = form_->Series1->CellCount();
    form_->StartAnalysis(
        [map, drawn](ComputationState& state, const Form& form, const RunOptions& run) {
            OrbitInputs orbit(form.inputs);
            *map = ScanMultistability(ParametersOf(orbit, 0, 0), StartOf(orbit),
                                      GridOf(state.sweep), MultistabilityOptions{}, run, drawn);
        },
        [this, map] {
            counted_ = true;
            std::vector<std::uint64_t> cells;
            for (std::size_t cell = 0; cell < map->cells.size(); ++cell) {
                if (map->cells[cell].attractors.size() >= 2) cells.push_back(cell);
            }
            const ComputationState& state = form_->State();
            form_->RunStatus->setText(
                QStringLiteral("Клеток с двумя и более аттракторами: %1 из %2")
                    .arg(cells.size())
                    .arg(map->cells.size()));
            hatch_->Show(RasterAxesOf(GridOf(state.sweep)), state.sweep.Step, std::move(cells));
        },
        [this] {
            // Stopped or failed: the view is off, and the status line says why.
            const QSignalBlocker quiet(multistability_);
            multistability_->setChecked(false);
        });
}

}  // namespace orbitscope
