// The region shaded by regime: an image of a pixel a cell over the chart's axes, each cell its
// regime's colour, the quasi-periodic cells by their rotation numbers on the cyclic scale, which
// stands beside the plot. The images and the counts are made off the window's thread, from the
// computation; a click on the scale swaps the two ready images.
#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <memory>

#include "modes/RegimeMap.h"
#include "modes/ScanGrid.h"
#include "ui/views/CellLayers.h"
#include "ui/views/SideScale.h"
#include "ui/views/ViewLayers.h"

class QCustomPlot;
class QCPColorScale;

namespace orbitscope {

// The number of cells of each regime, and the span of the quasi-periodic cells' rotations.
struct RegimeCounts {
    std::array<std::uint64_t, kRegimes.size()> cells{};
    float lowestRotation = 0, highestRotation = 0;
};

// What the map shows, made on any thread: the regimes' map and counts, and the cells as an image
// of a pixel a cell, the rotations on the scale of all of [0; 0,5], then on the fitted one.
struct RegimeLayers {
    RegimeMap map;
    RegimeCounts counts;
    CellFrame frame;
    std::array<QImage, 2> images;
};
RegimeLayers LayersOf(const ScanGrid& grid, Extended step, RegimeMap map);

// The rotations' scale: the span of those shown when `fitted` and they have one, else all of
// [0; 0,5].
ViewLayer::Scale RotationScale(const RegimeCounts& counts, bool fitted);

class RegimeShading {
  public:
    // The chart owns what is drawn, and takes it with it.
    explicit RegimeShading(QCustomPlot* chart);
    RegimeShading(const RegimeShading&) = delete;
    RegimeShading& operator=(const RegimeShading&) = delete;

    // Shades the cells as `layers` say, in place of what was shown, sharing them; the caller
    // redraws.
    void Show(std::shared_ptr<const RegimeLayers> layers);
    // Takes the image and the scale away and gives the plot its width back.
    void Hide();
    // The scale spans the rotations shown (fitted, as at first) or all of [0; 0,5]; the caller
    // redraws.
    void SetFitted(bool fitted);
    bool Fitted() const { return fitted_; }
    bool Shown() const { return layers_ != nullptr; }

    const RegimeMap& Map() const { return layers_ ? layers_->map : kNoMap; }
    const RegimeCounts& Counts() const { return layers_ ? layers_->counts : kNoCounts; }
    const CellFrame& Frame() const { return layers_ ? layers_->frame : kNoFrame; }
    const CellImage& Cells() const { return *cells_; }
    QCPColorScale* Scale() const { return scale_.Scale(); }

    // "режим: …", with the rotation of a quasi-periodic cell; empty off the cells.
    QString ReadoutAt(double a1, double a2) const;

  private:
    CellImage* cells_;
    SideScale scale_;
    std::shared_ptr<const RegimeLayers> layers_;
    bool fitted_ = true;
    static inline const RegimeMap kNoMap{};
    static inline const RegimeCounts kNoCounts{};
    static inline const CellFrame kNoFrame{};
};

}  // namespace orbitscope
