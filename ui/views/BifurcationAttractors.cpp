/*
 * Replaces the iterates on the chart with a density map of the attractors over the visible range,
 * and puts them back. Compute fixes the range and resolution, then starts an analysis whose
 * completion calls Show and reports true, or false if it did not finish. Show and Drop are
 * opposites: the diagram and its map come and go together, while the series is only hidden.
 */
#include "ui/views/BifurcationAttractors.h"

#include <QLabel>

#include <utility>

#include "platform/NumberText.h"
#include "ui/chart/DensityMap.h"
#include "ui/chart/PointSeries.h"
#include "ui/runs/ErrorReport.h"
#include "ui/views/ViewLayers.h"

namespace orbitscope {

BifurcationAttractors::BifurcationAttractors(ViewHost& host) : host_(host) {}

void BifurcationAttractors::Compute(Ended ended) {
    Guarded([this, &ended] {
        // Read once and captured by value: the segment, the density image and the drawn map share
        // this range even if the chart is panned during the run.
        const QCPRange a2 = host_.Plot().xAxis->range();
        const QRect area = host_.Plot().axisRect()->rect();
        AttractorDiagramOptions options;
        options.columns = static_cast<unsigned>(area.width());
        options.densityRows = static_cast<unsigned>(area.height());
        // The diagram's own a1: a recompute of its view replaces the box that gave it.
        const Extended a1 = host_.runs.DiagramA1();
        // Only a2 varies, from the left edge at p = 0 to the right edge at p = 1. A plot 800
        // pixels wide showing 0.5 to 1.5 asks for 800 columns over that range.
        const ParameterSegment segment{a1, a2.lower, a1, a2.upper};
        auto diagram = std::make_shared<AttractorDiagram>();
        auto layer = std::make_shared<ViewLayer>();
        host_.runs.StartAnalysis(
            [diagram, layer, options, segment, a2](ComputationState&, const Form& form,
                                                   const RunOptions& run) {
                *diagram = ComputeAttractorDiagram(form.inputs, segment, options, run);
                // Filled within the job through the shared pointer, so the completion only has to
                // hand the layer over.
                layer->density = DensityImageOf(*diagram, a2.lower, a2.upper);
            },
            [this, diagram, layer, a2, ended] {
                Show(diagram, a2.lower, a2.upper);
                host_.layers->Show(ViewId::AttractorDiagram, layer);
                ended(true);
            },
            // Stopped or failed: nothing was drawn.
            [ended] { ended(false); });
    });
}

void BifurcationAttractors::Show(std::shared_ptr<const AttractorDiagram> diagram, double a2From,
                                 double a2To) {
    shown_ = std::move(diagram);
    // Made for the diagram and taken away with it, so the chart holds only its series else.
    if (map_ == nullptr) map_ = NewDensityMap(host_.Plot().xAxis, host_.Plot().yAxis);
    SetDensity(*map_, *shown_, a2From, a2To);
    host_.Series().setVisible(false);
    host_.Plot().replot(QCustomPlot::rpQueuedReplot);
    // The segment holds a1 fixed, so the first column's value serves for the whole diagram.
    status_ = QStringLiteral("Диаграмма аттракторов: a1 = %1; столбцов %2")
                  .arg(QString::fromStdString(FloatToStr(shown_->columns.front().a1)))
                  .arg(shown_->columns.size());
    host_.status.setText(status_);
}

void BifurcationAttractors::Drop(bool) {
    // Hidden before the check below, so the layer goes even when no diagram is held here.
    host_.layers->Hide(ViewId::AttractorDiagram);
    if (!shown_) return;
    shown_.reset();
    // removePlottable deletes the map, and the emptied pointer makes the next Show create another.
    host_.Plot().removePlottable(std::exchange(map_, nullptr));
    host_.Series().setVisible(true);
    // A new picture brings its own status.
    if (host_.status.text() == status_) host_.status.clear();
    host_.Plot().replot(QCustomPlot::rpQueuedReplot);
}

}  // namespace orbitscope
