// The regime map's images, made with the computation, and what draws them on the chart with the
// cyclic scale beside it.
#include "ui/views/RegimeShading.h"

#include <qcustomplot.h>

#include <algorithm>
#include <utility>

#include "ui/chart/Colours.h"
#include "ui/chart/RegimeColours.h"

namespace orbitscope {

// Each label names the range in use and, in brackets, the one a click leads to. With rotations
// from 0.12 to 0.31 the fitted scale spans just those; if both ends are 0.2 the full range is
// returned even when fitted is asked for.
ViewLayer::Scale RotationScale(const RegimeCounts& counts, bool fitted) {
    // A single rotation, or none, has no span to fit.
    if (fitted && counts.highestRotation > counts.lowestRotation) {
        return {QStringLiteral("вращение, видимые (щелчок — от 0 до 0,5)"),
                FittedRotationGradient(), QCPRange(counts.lowestRotation, counts.highestRotation)};
    }
    return {QStringLiteral("вращение, от 0 до 0,5 (щелчок — видимые)"), RotationGradient(),
            QCPRange(0, kMostRotation)};
}

namespace {

// Each cell its regime's colour, a quasi-periodic one its rotation's on `scale`.
QImage RegimeImage(const RegimeMap& map, ViewLayer::Scale scale) {
    // The format has an alpha channel because cells not computed stay transparent.
    QImage image(static_cast<int>(map.columns), static_cast<int>(map.rows), QImage::Format_ARGB32);
    // Indexed by the value of the regime, which is also the cell's code, so those values must run
    // from zero without gaps.
    std::array<QRgb, kRegimes.size()> colours{};
    for (const RegimeEntry& entry : kRegimes) {
        colours[static_cast<std::size_t>(entry.regime)] = ToQColor(entry.colour).rgba();
    }
    for (std::uint64_t r = 0; r < map.rows; ++r) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(static_cast<int>(map.rows - 1 - r)));
        for (std::uint64_t c = 0; c < map.columns; ++c) {
            const std::uint64_t cell = r * map.columns + c;
            const std::uint8_t code = map.codes[cell];
            const float rotation = map.rotations[cell];
            // The bound on the code comes first, as it guards the index into colours. A negative
            // rotation means the cell has none, and it takes the plain colour of its regime.
            line[c] = code >= kRegimes.size() ? qRgba(0, 0, 0, 0)
                      : rotation >= 0         ? scale.gradient.color(rotation, scale.range)
                                              : colours[code];
        }
    }
    return image;
}

}  // namespace

// The counts are gathered before the images, because the fitted scale needs the lowest and highest
// rotation of the whole map. The map is moved into the result last, after both images have read
// it.
RegimeLayers LayersOf(const ScanGrid& grid, Extended step, RegimeMap map) {
    RegimeLayers layers;
    bool anyRotation = false;
    RegimeCounts& counts = layers.counts;
    for (std::size_t cell = 0; cell < map.codes.size(); ++cell) {
        const std::uint8_t code = map.codes[cell];
        if (code >= kRegimes.size()) continue;  // not computed
        ++counts.cells[code];
        const float rotation = map.rotations[cell];
        if (rotation < 0) continue;
        // The first rotation met sets both ends, so the initial values do not matter: 0.3 then 0.1
        // gives 0.3 to 0.3, then 0.1 to 0.3.
        counts.lowestRotation = anyRotation ? std::min(counts.lowestRotation, rotation) : rotation;
        counts.highestRotation =
            anyRotation ? std::max(counts.highestRotation, rotation) : rotation;
        anyRotation = true;
    }
    layers.frame = CellFrame::Of(grid, step);
    // Both images are made here, index 0 on the full range and 1 on the fitted one, so that
    // SetFitted only swaps them.
    for (const bool fitted : {false, true}) {
        layers.images[fitted ? 1 : 0] = RegimeImage(map, RotationScale(layers.counts, fitted));
    }
    layers.map = std::move(map);
    return layers;
}

RegimeShading::RegimeShading(QCustomPlot* chart) : cells_(new CellImage(chart)), scale_(chart) {}

// The scale has to be shown before SetFitted, which returns early when there is none. A new map
// starts on the fitted range.
void RegimeShading::Show(std::shared_ptr<const RegimeLayers> layers) {
    Hide();
    layers_ = std::move(layers);
    if (layers_->map.codes.empty()) return;
    scale_.Show({});
    SetFitted(true);
}

void RegimeShading::SetFitted(bool fitted) {
    fitted_ = fitted;
    QCPColorScale* scale = scale_.Scale();
    if (scale == nullptr) return;
    // The same function that coloured the images, given the same counts, so the scale beside the
    // chart matches the pixels.
    const ViewLayer::Scale shown = RotationScale(Counts(), fitted);
    scale->setGradient(shown.gradient);
    scale->setDataRange(shown.range);
    scale->setLabel(shown.label);
    cells_->Show(layers_->frame, layers_->images[fitted ? 1 : 0]);
}

// Does nothing when no layers are held, so Show can call it unconditionally.
void RegimeShading::Hide() {
    if (layers_ == nullptr) return;
    layers_.reset();
    cells_->Clear();
    scale_.Hide();
}

QString RegimeShading::ReadoutAt(double a1, double a2) const {
    if (layers_ == nullptr) return {};
    const std::optional<std::uint64_t> cell = layers_->frame.CellAt(a1, a2);
    // The code is checked before the cast below: one past the table marks a cell not computed and
    // names no regime.
    if (!cell || Map().codes[*cell] >= kRegimes.size()) return {};
    const auto regime = static_cast<Regime>(Map().codes[*cell]);
    QString text = QStringLiteral("режим: ") + RegimeName(regime);
    if (Map().rotations[*cell] >= 0)
        text += QStringLiteral(", ") + RotationText(Map().rotations[*cell]);
    return text;
}

}  // namespace orbitscope
