// The region shaded by regime: a colour map over the chart's axes, cell for cell of the grid
// it was computed on, each cell its regime's colour, and over it a second map of the
// quasi-periodic cells by their rotation numbers on the cyclic scale, which stands beside the
// plot. The layers and the counts are made off the window's thread, from the computation.
#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <memory>

#include "modes/RegimeMap.h"
#include "modes/ScanGrid.h"
#include "ui/views/SideScale.h"
#include "ui/views/ViewLayers.h"

class QCustomPlot;
class QCPColorMap;
class QCPColorMapData;

namespace orbitscope {

// The number of cells of each regime, and the span of the quasi-periodic cells' rotations.
struct RegimeCounts {
    std::array<std::uint64_t, kRegimes.size()> cells{};
    float lowestRotation = 0, highestRotation = 0;
};

// What the map shows, made on any thread: the regimes' map, the two layers' data and the
// counts.
struct RegimeLayers {
    RegimeMap map;
    std::unique_ptr<QCPColorMapData> regimes;    // each cell its regime's index
    std::unique_ptr<QCPColorMapData> rotations;  // opaque only where quasi-periodic
    RegimeCounts counts;
    // Both maps as one image of a pixel a cell, the rotations on the scale of all of [0; 0,5],
    // then on the fitted one, for the other plots of the picture.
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
    explicit RegimeShading(QCustomPlot* chart) : chart_(chart), scale_(chart) {}
    RegimeShading(const RegimeShading&) = delete;
    RegimeShading& operator=(const RegimeShading&) = delete;

    // Shades the cells as `layers` say, in place of what was shown, sharing them: the chart's
    // maps take copies of their data. The caller redraws.
    void Show(std::shared_ptr<const RegimeLayers> layers);
    // Takes the maps and the scale away and gives the plot its width back.
    void Hide();
    // The scale spans the rotations shown (fitted, as at first) or all of [0; 0,5]; the caller
    // redraws.
    void SetFitted(bool fitted);
    bool Fitted() const { return fitted_; }
    bool Shown() const { return regimes_ != nullptr; }

    const RegimeMap& Map() const { return layers_ ? layers_->map : kNoMap; }
    const RegimeCounts& Counts() const { return layers_ ? layers_->counts : kNoCounts; }
    QCPColorMap* Regimes() const { return regimes_; }
    QCPColorMap* Rotations() const { return rotations_; }
    QCPColorScale* Scale() const { return scale_.Scale(); }

    // "режим: …", with the rotation of a quasi-periodic cell; empty off the cells.
    QString ReadoutAt(double a1, double a2) const;

  private:
    QCustomPlot* chart_;
    QCPColorMap* regimes_ = nullptr;
    QCPColorMap* rotations_ = nullptr;
    SideScale scale_;
    std::shared_ptr<const RegimeLayers> layers_;
    bool fitted_ = true;
    static inline const RegimeMap kNoMap{};
    static inline const RegimeCounts kNoCounts{};
};

}  // namespace orbitscope
