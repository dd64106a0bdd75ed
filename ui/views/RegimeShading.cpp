// The regime map in the chart library's terms: a colour map of the regimes' indices on a
// gradient of one level a regime, and over it one of the rotation numbers, transparent but
// where the cell is quasi-periodic, linked to the cyclic scale beside the plot.
#include "ui/views/RegimeShading.h"

#include <qcustomplot.h>

#include <algorithm>
#include <utility>

#include "ui/chart/Colours.h"
#include "ui/chart/RegimeColours.h"
#include "ui/views/MapCells.h"

namespace orbitscope {

namespace {

constexpr auto kLastRegime = static_cast<double>(kRegimes.size() - 1);

// One level a regime, each exactly its colour: index i lies at i / (count - 1).
QCPColorGradient RegimeLevels() {
    QCPColorGradient levels;
    levels.clearColorStops();
    for (const RegimeEntry& entry : kRegimes) {
        levels.setColorStopAt(static_cast<double>(entry.regime) / kLastRegime,
                              ToQColor(entry.colour));
    }
    levels.setLevelCount(static_cast<int>(kRegimes.size()));
    levels.setColorInterpolation(QCPColorGradient::ciRGB);
    return levels;
}

}  // namespace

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

// The cells as the two maps together paint them, with the rotations on `scale`.
QImage RegimeImage(const RegimeMap& map, ViewLayer::Scale scale) {
    QImage image(static_cast<int>(map.columns), static_cast<int>(map.rows), QImage::Format_ARGB32);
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
            line[c] = code >= kRegimes.size() ? qRgba(0, 0, 0, 0)
                      : rotation >= 0         ? scale.gradient.color(rotation, scale.range)
                                              : colours[code];
        }
    }
    return image;
}

}  // namespace

RegimeLayers LayersOf(const ScanGrid& grid, Extended step, RegimeMap map) {
    RegimeLayers layers;
    layers.regimes.reset(MapDataOf(grid));
    layers.rotations.reset(MapDataOf(grid));
    layers.rotations->fillAlpha(0);
    bool anyRotation = false;
    for (std::size_t cell = 0; cell < map.codes.size(); ++cell) {
        const std::uint8_t code = map.codes[cell];
        const int c = static_cast<int>(cell % map.columns);
        const int r = static_cast<int>(cell / map.columns);
        if (code >= kRegimes.size()) {  // not computed
            layers.regimes->setAlpha(c, r, 0);
            continue;
        }
        ++layers.counts.cells[code];
        layers.regimes->setCell(c, r, code);
        const float rotation = map.rotations[cell];
        if (rotation < 0) continue;
        layers.rotations->setCell(c, r, rotation);
        layers.rotations->setAlpha(c, r, 255);
        RegimeCounts& counts = layers.counts;
        counts.lowestRotation = anyRotation ? std::min(counts.lowestRotation, rotation) : rotation;
        counts.highestRotation =
            anyRotation ? std::max(counts.highestRotation, rotation) : rotation;
        anyRotation = true;
    }
    layers.frame = CellFrame::Of(grid, step);
    for (const bool fitted : {false, true}) {
        layers.images[fitted ? 1 : 0] = RegimeImage(map, RotationScale(layers.counts, fitted));
    }
    layers.map = std::move(map);
    return layers;
}

void RegimeShading::Show(std::shared_ptr<const RegimeLayers> layers) {
    Hide();
    layers_ = std::move(layers);
    if (layers_->map.codes.empty()) return;
    regimes_ = CellLayer(chart_, new QCPColorMapData(*layers_->regimes));
    rotations_ = CellLayer(chart_, new QCPColorMapData(*layers_->rotations));
    regimes_->setGradient(RegimeLevels());
    regimes_->setDataRange(QCPRange(0, kLastRegime));

    rotations_->setColorScale(scale_.Show({}));
    SetFitted(true);
}

void RegimeShading::SetFitted(bool fitted) {
    fitted_ = fitted;
    QCPColorScale* scale = scale_.Scale();
    if (scale == nullptr) return;
    ViewLayer::Scale shown = RotationScale(Counts(), fitted);
    scale->setGradient(shown.gradient);
    scale->setDataRange(shown.range);
    scale->setLabel(shown.label);
}

void RegimeShading::Hide() {
    layers_.reset();
    if (regimes_ == nullptr) return;
    chart_->removePlottable(rotations_);
    chart_->removePlottable(regimes_);
    regimes_ = rotations_ = nullptr;
    scale_.Hide();
}

QString RegimeShading::ReadoutAt(double a1, double a2) const {
    if (regimes_ == nullptr) return {};
    const std::optional<std::size_t> cell = MapCellAt(*regimes_->data(), a1, a2);
    if (!cell || Map().codes[*cell] >= kRegimes.size()) return {};
    const auto regime = static_cast<Regime>(Map().codes[*cell]);
    QString text = QStringLiteral("режим: ") + RegimeName(regime);
    if (Map().rotations[*cell] >= 0)
        text += QStringLiteral(", ") + RotationText(Map().rotations[*cell]);
    return text;
}

}  // namespace orbitscope
