#include "ui/views/MultistableHatch.h"

#include "ui/chart/Colours.h"

namespace orbitscope {

namespace {
// Fuchsia is no verdict's colour, and stands out from all of them and from the panel.
constexpr TColor kHatchColour = 0xFF00FF;
}  // namespace

MultistableHatch::MultistableHatch(QCustomPlot* chart)
    : AxisRectLayerable(chart, QStringLiteral("hatch")) {}

void MultistableHatch::Show(std::shared_ptr<const RasterAxes> axes, double step,
                            std::vector<std::uint64_t> cells) {
    axes_ = std::move(axes);
    step_ = step;
    cells_ = std::move(cells);
    mParentPlot->replot(QCustomPlot::rpQueuedReplot);
}

void MultistableHatch::Clear() {
    Show(nullptr, 0, {});
}

void MultistableHatch::draw(QCPPainter* painter) {
    if (!axes_ || cells_.empty()) return;
    const std::vector<double>& a1 = axes_->columns;
    const std::vector<double>& a2 = axes_->rows;
    const std::uint64_t columns = a1.size();
    const double half = step_ / 2;
    // Neighbours in a row make one rectangle, and all share one path, so the lines run on
    // unbroken across them.
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    for (std::size_t i = 0; i < cells_.size();) {
        const std::uint64_t first = cells_[i];
        std::uint64_t last = first;
        while (++i < cells_.size() && cells_[i] == last + 1 &&
               cells_[i] / columns == first / columns) {
            last = cells_[i];
        }
        const double y = a2[first / columns];
        path.addRect(
            PixelRect(a1[first % columns] - half, y - half, a1[last % columns] + half, y + half));
    }
    painter->fillPath(path, QBrush(ToQColor(kHatchColour), Qt::BDiagPattern));
}

}  // namespace orbitscope
