// The bifurcation curves of a cycle drawn over the chart in plot coordinates, so that they stay
// through zooms and pans: a line per curve in its kind's colour and dash over a light and a dark
// edge that keeps it legible on any colour beneath, the special points as ringed dots whose tooltip
// names them, and a key beside the plot naming the kinds drawn.
#pragma once

#include <QPoint>
#include <QString>

#include <optional>
#include <vector>

#include "engine/BifurcationCurves.h"
#include "ui/chart/KeyedOverlay.h"

namespace orbitscope {

class CurvesPlot : public KeyedOverlay {
    Q_OBJECT
  public:
    explicit CurvesPlot(QCustomPlot* chart);

    // Draws `curves` in place of those drawn, and redraws the chart.
    void Show(CurvesOfCycle curves);
    void Clear();
    // What is drawn, none when nothing is.
    const std::optional<CurvesOfCycle>& Shown() const { return shown_; }

    // A line per curve, in the curves' order, and the special points of all.
    const std::vector<QCPCurve*>& Lines() const { return lines_; }
    QCPCurve* Specials() const { return specials_; }
    // The name and place of the special point within a few pixels of `pixel`; empty for none.
    QString ToolTipAt(QPoint pixel) const;

  signals:
    // Other curves are drawn, or none.
    void Changed();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    std::vector<QCPCurve*> lines_;
    std::vector<QCPCurve*> edges_;  // beneath the lines
    QCPCurve* specials_ = nullptr;
    std::optional<CurvesOfCycle> shown_;
};

}  // namespace orbitscope
