// The hatching of the view «Мультистабильность»: diagonal lines over the cells of a region
// scan where two or more attractors coexist, drawn above the verdict cells without hiding them.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/RasterPiece.h"
#include "ui/chart/AxisRectLayerable.h"

namespace orbitscope {

class MultistableHatch : public AxisRectLayerable {
  public:
    explicit MultistableHatch(QCustomPlot* chart);

    // Hatches `cells` (grid indices, row by row, ascending) of the grid whose plotted values
    // `axes` holds, each cell `step` wide about its values. Redraws the chart.
    void Show(std::shared_ptr<const RasterAxes> axes, double step,
              std::vector<std::uint64_t> cells);
    void Clear();
    const std::vector<std::uint64_t>& Cells() const { return cells_; }

  protected:
    void draw(QCPPainter* painter) override;

  private:
    std::shared_ptr<const RasterAxes> axes_;
    double step_ = 0;
    std::vector<std::uint64_t> cells_;
};

}  // namespace orbitscope
