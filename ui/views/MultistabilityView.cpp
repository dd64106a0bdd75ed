#include "ui/views/MultistabilityView.h"

#include <QLabel>

#include <memory>

#include "modes/GridCells.h"
#include "modes/MultistabilityMap.h"
#include "ui/chart/PointSeries.h"
#include "ui/views/MultistableHatch.h"
#include "ui/views/ViewLayers.h"

namespace orbitscope {

namespace {

// What the count found, made off the window's thread: the cells where two or more attractors
// coexist and their layer for the other plots of the picture.
struct Counted {
    std::uint64_t counted = 0;
    std::vector<std::uint64_t> cells;
    std::shared_ptr<const ViewLayer> layer;
};

}  // namespace

MultistabilityView::MultistabilityView(ViewHost& host)
    : host_(host), hatch_(new CellOutlines(&host.Plot())), line_(host.status) {}

void MultistabilityView::Compute(Ended ended) {
    line_.Remember();
    // The last scan's own grid: the hatching lies on exactly the cells drawn and stays right
    // through zooms and pans. A cell costs its 16 starts' orbits, 15 to 25 times what its
    // verdict cost (docs/attractors.md), so a fine scan's count takes a while, with progress
    // and Esc; after F5 the grid is the view's at one to two pixels a cell, and quick.
    // A stopped or failed scan drew a prefix of its grid: only those cells are counted.
    auto result = std::make_shared<Counted>();
    const std::uint64_t drawn = host_.Series().CellCount();
    host_.runs.StartAnalysis(
        [result, drawn](ComputationState& state, const Form& form, const RunOptions& run) {
            OrbitInputs orbit(form.inputs);
            const ScanGrid grid = GridOf(state.sweep);
            const MultistabilityMap map =
                ScanMultistability(ParametersOf(orbit, 0, 0), StartOf(orbit), grid,
                                   MultistabilityOptions{}, run, drawn);
            result->counted = map.cells.size();
            for (std::size_t cell = 0; cell < map.cells.size(); ++cell) {
                if (map.cells[cell].attractors.size() >= 2) result->cells.push_back(cell);
            }
            auto layer = std::make_shared<ViewLayer>();
            layer->frame = CellFrame::Of(grid, state.sweep.Step);
            layer->outlines.push_back(
                {kHatchColour, HatchPathOf(result->cells, layer->frame.columns), true});
            result->layer = std::move(layer);
        },
        [this, result, ended] {
            line_.Show(QStringLiteral("Клеток с двумя и более аттракторами: %1 из %2")
                           .arg(result->cells.size())
                           .arg(result->counted));
            cells_ = std::move(result->cells);
            hatch_->Show(result->layer->frame, result->layer->outlines);
            host_.layers->Show(ViewId::Multistability, result->layer);
            host_.Plot().replot(QCustomPlot::rpQueuedReplot);
            ended(true);
        },
        // Stopped or failed: the status line says why.
        [ended] { ended(false); });
}

void MultistabilityView::Drop(bool) {
    line_.TakeAway();
    host_.layers->Hide(ViewId::Multistability);
    cells_.clear();
    hatch_->Clear();
    host_.Plot().replot(QCustomPlot::rpQueuedReplot);
}

}  // namespace orbitscope
