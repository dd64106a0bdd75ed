// The tool window «Орбита точки»: a point's exact (a1, a2), its verdict in its colour with the
// iteration and the comparisons that decided it, the exponents and the true period beside it,
// the orbit's regime in its colour (a quasi-periodic one's with its rotation number), the
// iterates against n and the return map (x(n), x(n+1)) of the settled orbit as two small charts,
// and the list of iterates. One window, shown again for each point; it does not block the main
// window.
#pragma once

#include <QWidget>

#include <vector>

#include "engine/Regime.h"
#include "modes/PointOrbit.h"

class QCustomPlot;
class QLabel;
class QPlainTextEdit;

namespace orbitscope {

class OrbitWindow : public QWidget {
    Q_OBJECT
  public:
    explicit OrbitWindow(QWidget* parent);

    // The return map's stretch of the orbit: past the regimes' transient, as many points.
    static constexpr unsigned kSettledFrom = RegimeOptions{}.transient;
    static constexpr unsigned kSettledPoints = 1000;

    // `settled`: x(kSettledFrom + 2) on, as SampleOrbit gives it from the start values, for the
    // return map; empty when the orbit diverges before
    // their end, and the map then shows the iterates the verdict looked at.
    void Show(const PointOrbit& orbit, const OrbitRegime& regime,
              const std::vector<Extended>& settled);

    QLabel* Parameters() const { return parameters_; }
    QLabel* VerdictLabel() const { return verdict_; }
    QLabel* Reasons() const { return reasons_; }
    QLabel* Analyses() const { return analyses_; }
    QLabel* RegimeLabel() const { return regime_; }
    QCustomPlot* IteratesChart() const { return iterates_; }
    QCustomPlot* ReturnMapChart() const { return returnMap_; }
    QPlainTextEdit* IterateList() const { return list_; }

  private:
    QLabel* parameters_;
    QLabel* verdict_;
    QLabel* reasons_;
    QLabel* analyses_;
    QLabel* regime_;
    QCustomPlot* iterates_;
    QCustomPlot* returnMap_;
    QPlainTextEdit* list_;
};

}  // namespace orbitscope
