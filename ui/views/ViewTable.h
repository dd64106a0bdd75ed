// The chart menu's views, in the menu's order: the title (also the name a saved picture's
// «orbitscope shown» chunk gives it), the key, where it applies, what makes it, and which new
// pictures it follows: computed again over them where it applies and they are whole. Any
// other new picture takes it away as it begins.
#pragma once

#include <array>
#include <memory>
#include <optional>

#include "modes/PlaneMaps.h"
#include "ui/runs/Picture.h"
#include "ui/runs/ViewHost.h"
#include "ui/views/PictureView.h"

namespace orbitscope {

enum class ViewId {
    LyapunovMap,
    SecondExponentMap,
    LyapunovStrip,
    Multistability,
    AttractorDiagram,
    TruePeriod,
    Disagreements,
    Regimes,
    ProvedCycles
};

struct ViewEntry {
    ViewId id;
    const char* title;
    int key;  // a Qt::Key, window-wide; 0 for none
    bool (*applies)(const ViewHost& host);
    PictureCauses follows;
    std::unique_ptr<PictureView> (*make)(ViewHost& host);
    // It colours the region's cells in place of the verdicts: one such view is shown at a time.
    bool fillsCells = false;
    // The plane map it draws, whose row says it has a view here.
    std::optional<MapKind> map = std::nullopt;
};

// Each entry stands at its ViewId.
extern const std::array<ViewEntry, 9> kChartViews;

}  // namespace orbitscope
