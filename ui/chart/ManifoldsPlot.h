// The manifolds of a saddle drawn over a chart of the (x(n), x(n+1)) plane, the Poincaré
// diagram's or the basins' (λ0, λ1): a line per branch in its own colour, the saddle's points as
// ringed dots, and a key beside the plot naming the branches. They stay through zooms and pans.
#pragma once

#include <optional>
#include <vector>

#include "modes/SaddleManifolds.h"
#include "ui/chart/KeyedOverlay.h"

namespace orbitscope {

class ManifoldsPlot : public KeyedOverlay {
    Q_OBJECT
  public:
    explicit ManifoldsPlot(QCustomPlot* chart);

    // Draws `manifolds` in place of those drawn, and redraws the chart.
    void Show(SaddleManifolds manifolds);
    void Clear();
    const std::optional<SaddleManifolds>& Shown() const { return shown_; }

    // A line per branch, in the branches' order, and the saddle's points.
    const std::vector<QCPCurve*>& Lines() const { return lines_; }
    QCPCurve* Saddle() const { return saddle_; }

  signals:
    // Drawn or taken away.
    void Changed();

  private:
    std::vector<QCPCurve*> lines_;
    QCPCurve* saddle_ = nullptr;
    std::optional<SaddleManifolds> shown_;
};

}  // namespace orbitscope
