// A colour scale beside the plot, in a column of its own between the plot and the legend, its
// top and bottom at the plot's: the plot gives up the width it takes while it is shown.
#pragma once

#include <QString>

class QCustomPlot;
class QCPColorScale;
class QCPMarginGroup;

namespace orbitscope {

class SideScale {
  public:
    // The chart owns what is drawn, and takes it with it.
    explicit SideScale(QCustomPlot* chart) : chart_(chart) {}
    SideScale(const SideScale&) = delete;
    SideScale& operator=(const SideScale&) = delete;

    // Puts a scale with `label` beside the plot, in place of one shown; the caller sets its
    // gradient and range.
    QCPColorScale* Show(const QString& label);
    // Takes it away and gives the plot its width back.
    void Hide();
    QCPColorScale* Scale() const { return scale_; }

  private:
    QCustomPlot* chart_;
    QCPColorScale* scale_ = nullptr;
    QCPMarginGroup* rows_ = nullptr;  // the scale's top and bottom at the plot's
};

}  // namespace orbitscope
