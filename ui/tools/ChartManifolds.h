// «Многообразия седла» on the Poincaré diagram: the manifolds of the saddle that Newton's
// method closes from the point the menu was opened on, computed in the background with the
// picture's inputs as an analysis of the window (progress, Stop and Esc, errors reported) and
// drawn over the orbit. A new picture takes them away.
#pragma once

#include <QObject>
#include <QPoint>

#include "modes/SaddleManifolds.h"
#include "ui/runs/ViewHost.h"

class QCustomPlot;

namespace orbitscope {

class ManifoldsPlot;

// Periods tried from the point, shortest first.
inline constexpr unsigned kWindowSaddlePeriods = 12;

// Branches long enough to cross what `plot` shows twice, drawn finely enough for its pixels.
ManifoldControl ManifoldControlFor(const QCustomPlot& plot);

// "Седло периода 2: мультипликаторы -1,9 и 0,16; ветвей 8".
QString ManifoldsSummary(const SaddleManifolds& manifolds);

class ChartManifolds : public QObject {
    Q_OBJECT
  public:
    explicit ChartManifolds(const ViewHost& host);

    // Whether manifolds can be grown from the point under `chartPixel` now.
    bool Allowed(QPoint chartPixel) const;
    // Grows them from the plane's point under `chartPixel`, in place of any drawn.
    void Grow(QPoint chartPixel);
    ManifoldsPlot& Plot() const { return *plot_; }

  signals:
    // A computation has ended, drawn or stopped or failed.
    void Ended();

  private:
    ViewHost host_;
    ManifoldsPlot* plot_;
};

}  // namespace orbitscope
