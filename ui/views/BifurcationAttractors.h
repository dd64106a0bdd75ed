// «Диаграмма аттракторов» in the chart's menu after a bifurcation diagram: it computes the
// attractor diagram for the visible a2 range at the diagram's own a1, a column per pixel of the
// plot's width and a density row per pixel of its height, and draws it in place of the
// iterates; taken away, the iterates are back as they were.
#pragma once

#include <QString>

#include <memory>

#include "modes/AttractorDiagram.h"
#include "ui/runs/ViewHost.h"
#include "ui/views/PictureView.h"

class QCPColorMap;

namespace orbitscope {

class BifurcationAttractors : public PictureView {
  public:
    explicit BifurcationAttractors(ViewHost& host);

    // The colour map, while the diagram is shown.
    QCPColorMap* Map() const { return map_; }
    // The diagram drawn, while it is shown.
    const AttractorDiagram* Shown() const { return shown_.get(); }

    void Compute(Ended ended) override;
    void Drop(bool forNewPicture) override;

  private:
    void Show(std::shared_ptr<const AttractorDiagram> diagram, double a2From, double a2To);

    ViewHost& host_;
    QCPColorMap* map_ = nullptr;
    std::shared_ptr<const AttractorDiagram> shown_;
    QString status_;  // what the status line says of it
};

}  // namespace orbitscope
