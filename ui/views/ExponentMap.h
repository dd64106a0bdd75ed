// The region shaded by a Lyapunov exponent (λ1 or λ2): a colour map over the chart's axes, cell for
// cell of the grid it was computed on, on a diverging ramp (blue negative, white 0, red positive)
// whose two halves are scaled apart, each to the values on its side of 0, with its colour scale
// beside the plot; diverging cells dark grey.
#pragma once

#include <QString>

#include <vector>

#include "modes/LargestExponents.h"
#include "modes/ScanGrid.h"
#include "ui/views/SideScale.h"
#include "ui/views/ViewLayers.h"

class QCustomPlot;
class QCPColorMap;
class QCPColorScale;

namespace orbitscope {

// The map as a layer of a pixel a cell with its scale, each cell as the chart's map colours it;
// made on any thread.
ViewLayer ExponentLayerOf(const ScanGrid& grid, const std::vector<OrbitExponent>& values,
                          Extended step, const ExponentChoice& which);

class ExponentMap {
  public:
    // The chart owns what is drawn, and takes it with it.
    ExponentMap(QCustomPlot* chart, const ExponentChoice& which)
        : chart_(chart), which_(which), scale_(chart) {}
    ExponentMap(const ExponentMap&) = delete;
    ExponentMap& operator=(const ExponentMap&) = delete;

    // Shades the cells of `grid` by `values`, one per cell in the grid's order, in place of
    // what was shown; the caller redraws.
    void Show(const ScanGrid& grid, std::vector<OrbitExponent> values);
    // Takes the map and its scale away and gives the plot its width back.
    void Hide();
    bool Shown() const { return map_ != nullptr; }

    // The exponent of every cell (a1 fastest), the map, the layer of diverging cells over it and
    // the scale; the map holds each finite value, −∞ as the lowest end of the scale.
    const std::vector<OrbitExponent>& Values() const { return values_; }
    QCPColorMap* Map() const { return map_; }
    QCPColorMap* Diverging() const { return diverging_; }
    QCPColorScale* Scale() const { return scale_.Scale(); }

    // "λ1 = …" (or λ2) at the coordinates, or that the orbit diverges; empty off the cells.
    QString ReadoutAt(double a1, double a2) const;

  private:
    QCustomPlot* chart_;
    const ExponentChoice& which_;
    QCPColorMap* map_ = nullptr;
    QCPColorMap* diverging_ = nullptr;
    SideScale scale_;
    std::vector<OrbitExponent> values_;
};

}  // namespace orbitscope
