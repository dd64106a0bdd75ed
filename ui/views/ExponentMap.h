// The region shaded by a Lyapunov exponent (λ1 or λ2): an image of a pixel a cell over the chart's
// axes, made off the window's thread on the grid it was computed on, on a diverging ramp (blue
// negative, white 0, red positive) whose two halves are scaled apart, each to the values on its
// side of 0, with its colour scale beside the plot; diverging cells dark grey.
#pragma once

#include <QString>

#include <memory>
#include <vector>

#include "modes/LargestExponents.h"
#include "modes/ScanGrid.h"
#include "ui/views/CellLayers.h"
#include "ui/views/SideScale.h"
#include "ui/views/ViewLayers.h"

class QCustomPlot;
class QCPColorScale;

namespace orbitscope {

// The map as a layer of a pixel a cell with its scale, each cell as the chart's map colours it;
// made on any thread.
ViewLayer ExponentLayerOf(const ScanGrid& grid, const std::vector<OrbitExponent>& values,
                          Extended step, const ExponentChoice& which);

class ExponentMap {
  public:
    // The chart owns what is drawn, and takes it with it.
    ExponentMap(QCustomPlot* chart, const ExponentChoice& which);
    ExponentMap(const ExponentMap&) = delete;
    ExponentMap& operator=(const ExponentMap&) = delete;

    // Draws `layer` (made by ExponentLayerOf from `values`, one per cell in the grid's order)
    // with its scale, in place of what was shown, sharing both; the caller redraws.
    void Show(std::shared_ptr<const ViewLayer> layer,
              std::shared_ptr<const std::vector<OrbitExponent>> values);
    // Takes the image and its scale away and gives the plot its width back.
    void Hide();
    bool Shown() const { return layer_ != nullptr; }

    // The exponent of every cell (a1 fastest), the layer drawn, the image on the chart and the
    // scale beside it.
    const std::vector<OrbitExponent>& Values() const { return values_ ? *values_ : kNoValues; }
    const ViewLayer* Layer() const { return layer_.get(); }
    const CellImage& Cells() const { return *cells_; }
    QCPColorScale* Scale() const { return scale_.Scale(); }

    // "λ1 = …" (or λ2) at the coordinates, or that the orbit diverges; empty off the cells.
    QString ReadoutAt(double a1, double a2) const;

  private:
    const ExponentChoice& which_;
    CellImage* cells_;
    SideScale scale_;
    std::shared_ptr<const ViewLayer> layer_;
    std::shared_ptr<const std::vector<OrbitExponent>> values_;
    static inline const std::vector<OrbitExponent> kNoValues{};
};

}  // namespace orbitscope
