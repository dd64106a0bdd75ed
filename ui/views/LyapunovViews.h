// The chart's views of the Lyapunov exponents: a map shades the visible region by one exponent
// after a region scan («Показатель Ляпунова» (L) by λ1, «Показатель Ляпунова λ2» by λ2),
// «λ(a2)» draws λ1 along the visible a2 range under the bifurcation diagram, at the diagram's
// own a1. Each is computed as an analysis of the window on the last run's inputs.
#pragma once

#include "ui/runs/ViewHost.h"
#include "ui/views/ExponentMap.h"
#include "ui/views/ExponentStrip.h"
#include "ui/views/ExponentValues.h"
#include "ui/views/PictureView.h"
#include "ui/views/ViewStatusLine.h"

namespace orbitscope {

class LyapunovMapView : public PictureView {
  public:
    // `id`: the view's row, under which its layer is shown in the map window too.
    LyapunovMapView(ViewHost& host, ViewId id, const ExponentChoice& which);

    const ExponentMap& Map() const { return map_; }

    void Compute(Ended ended) override;
    void Drop(bool forNewPicture) override;
    std::shared_ptr<const ViewResult> Kept() const override;
    void Restore(std::shared_ptr<const ViewResult> kept) override;

  private:
    struct MapResult;
    void Present(std::shared_ptr<const MapResult> result);

    ViewHost& host_;
    ViewId id_;
    const ExponentChoice& which_;
    ExponentMap map_;
    ViewStatusLine line_;
    std::shared_ptr<const MapResult> shown_;
};

class LyapunovStripView : public PictureView {
  public:
    explicit LyapunovStripView(ViewHost& host);

    const ExponentStrip& Strip() const { return strip_; }

    void Compute(Ended ended) override;
    void Drop(bool forNewPicture) override;

  private:
    ViewHost& host_;
    ExponentStrip strip_;
    ViewStatusLine line_;
};

}  // namespace orbitscope
