// The bifurcation curves of a cycle drawn over the chart in plot coordinates, so that they stay
// through zooms and pans: each curve in its kind's colour, solid where its bifurcation is soft,
// dashed where hard and dotted where degenerate, over a light and a dark edge that keeps it
// legible on any colour beneath; the special points as ringed dots whose tooltip names them and
// the coefficient there; and a key beside the plot naming the kinds and the dashes drawn.
#pragma once

#include <QObject>
#include <QPoint>
#include <QString>

#include <optional>
#include <vector>

#include "engine/BifurcationCurves.h"
#include "ui/chart/KeyedOverlay.h"

class QCPCurve;
class QCustomPlot;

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

    // A curve's lines, a run of one criticality each, in the curves' order; the special points
    // of all.
    const std::vector<std::vector<QCPCurve*>>& Lines() const { return lines_; }
    QCPCurve* Specials() const { return specials_; }
    // The name and place of the special point within a few pixels of `pixel`; empty for none.
    QString ToolTipAt(QPoint pixel) const;

  signals:
    // Other curves are drawn, or none.
    void Changed();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    std::vector<std::vector<QCPCurve*>> lines_;
    std::vector<QCPCurve*> edges_;    // beneath the lines
    std::vector<QCPCurve*> samples_;  // the key's dashes
    QCPCurve* specials_ = nullptr;
    std::optional<CurvesOfCycle> shown_;
};

}  // namespace orbitscope
