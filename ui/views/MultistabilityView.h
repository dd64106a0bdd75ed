// «Мультистабильность» in the chart's menu after a region scan: it hatches the cells of the
// scan's grid where two or more attractors coexist, and the status line counts them.
#pragma once

#include "ui/runs/ViewHost.h"
#include "ui/views/CellLayers.h"
#include "ui/views/PictureView.h"
#include "ui/views/ViewStatusLine.h"

namespace orbitscope {

class MultistabilityView : public PictureView {
  public:
    explicit MultistabilityView(ViewHost& host);

    // The cells hatched, in grid order; none while the view is off.
    const std::vector<std::uint64_t>& Hatched() const { return cells_; }

    void Compute(Ended ended) override;
    void Drop(bool forNewPicture) override;

  private:
    ViewHost& host_;
    CellOutlines* hatch_;
    std::vector<std::uint64_t> cells_;
    ViewStatusLine line_;
};

}  // namespace orbitscope
