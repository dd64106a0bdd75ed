#include "ui/views/MultistabilityView.h"

#include <QLabel>

#include <memory>

#include "modes/GridCells.h"
#include "modes/MultistabilityMap.h"
#include "modes/ScanRaster.h"
#include "ui/chart/PointSeries.h"

namespace orbitscope {

MultistabilityView::MultistabilityView(ViewHost& host)
    : host_(host), hatch_(new MultistableHatch(&host.Plot())), line_(host.status) {}

void MultistabilityView::Compute(Ended ended) {
    line_.Remember();
    // The last scan's own grid: the hatching lies on exactly the cells drawn and stays right
    // through zooms and pans. A cell costs its 16 starts' orbits, 15 to 25 times what its
    // verdict cost (docs/attractors.md), so a fine scan's count takes a while, with progress
    // and Esc; after F5 the grid is the view's at one to two pixels a cell, and quick.
    // A stopped or failed scan drew a prefix of its grid: only those cells are counted.
    auto map = std::make_shared<MultistabilityMap>();
    const std::uint64_t drawn = host_.Series().CellCount();
    host_.runs.StartAnalysis(
        [map, drawn](ComputationState& state, const Form& form, const RunOptions& run) {
            OrbitInputs orbit(form.inputs);
            *map = ScanMultistability(ParametersOf(orbit, 0, 0), StartOf(orbit),
                                      GridOf(state.sweep), MultistabilityOptions{}, run, drawn);
        },
        [this, map, ended] {
            std::vector<std::uint64_t> cells;
            for (std::size_t cell = 0; cell < map->cells.size(); ++cell) {
                if (map->cells[cell].attractors.size() >= 2) cells.push_back(cell);
            }
            const ComputationState& state = host_.runs.State();
            line_.Show(QStringLiteral("Клеток с двумя и более аттракторами: %1 из %2")
                           .arg(cells.size())
                           .arg(map->cells.size()));
            hatch_->Show(RasterAxesOf(GridOf(state.sweep)), state.sweep.Step, std::move(cells));
            ended(true);
        },
        // Stopped or failed: the status line says why.
        [ended] { ended(false); });
}

void MultistabilityView::Drop(bool) {
    line_.TakeAway();
    hatch_->Clear();
}

}  // namespace orbitscope
