// «Режим» (R) in the chart's menu after a region scan: it shades the visible region by the
// regime of each cell's orbit, quasi-periodic cells by their rotation numbers, computed as an
// analysis of the window on the grid a recompute of the view would scan; the colour key beside
// the chart counts the cells of each regime while it is shown.
#pragma once

#include "ui/runs/ViewHost.h"
#include "ui/views/PictureView.h"
#include "ui/views/RegimeShading.h"
#include "ui/views/ViewStatusLine.h"

namespace orbitscope {

struct KeyEntry;

// The key's entries for the regimes present, each with its number of cells, the quasi-periodic
// one's swatch the cyclic scale.
std::vector<KeyEntry> RegimeKeyEntries(const RegimeCounts& counts);

class RegimeMapView : public PictureView {
  public:
    explicit RegimeMapView(ViewHost& host);

    const RegimeShading& Shading() const { return shading_; }

    void Compute(Ended ended) override;
    void Drop(bool forNewPicture) override;
    std::shared_ptr<const ViewResult> Kept() const override;
    void Restore(std::shared_ptr<const ViewResult> kept) override;

  private:
    void Present(std::shared_ptr<const RegimeLayers> layers);
    // What is shown, for the other plots of the picture, on the scale shown.
    void PublishLayer();

    ViewHost& host_;
    RegimeShading shading_;
    std::shared_ptr<const RegimeLayers> shown_;
    ViewStatusLine line_;
};

}  // namespace orbitscope
