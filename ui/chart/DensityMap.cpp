#include "ui/chart/DensityMap.h"

#include "output/DensityShade.h"

namespace orbitscope {

namespace {

// A single point in a cell is still seen on the dark panel.
constexpr QRgb kFewest = qRgb(0x70, 0x70, 0x70);
constexpr QRgb kMost = qRgb(0xFF, 0xFF, 0xFF);
constexpr double kFirstShade = 0.001;

QCPColorGradient DensityGradient() {
    QCPColorGradient gradient;
    gradient.clearColorStops();
    gradient.setColorStopAt(0, QColor(0, 0, 0, 0));
    gradient.setColorStopAt(kFirstShade, QColor(kFewest));
    gradient.setColorStopAt(1, QColor(kMost));
    return gradient;
}

}  // namespace

QCPColorMap* NewDensityMap(QCPAxis* keys, QCPAxis* values) {
    auto* map = new QCPColorMap(keys, values);
    map->setGradient(DensityGradient());
    map->setInterpolate(false);
    map->setTightBoundary(true);
    map->setDataRange(QCPRange(0, 1));
    map->removeFromLegend();
    map->setVisible(false);
    return map;
}

void SetDensity(QCPColorMap& map, const AttractorDiagram& diagram, const QCPRange& keys) {
    const int columns = static_cast<int>(diagram.columns.size());
    const int rows = static_cast<int>(diagram.densityRows);
    const double minX = static_cast<double>(diagram.minX);
    const double height = (static_cast<double>(diagram.maxX) - minX) / rows;
    auto* data = map.data();
    data->setSize(columns, rows);
    data->setRange(keys, QCPRange(minX + (height / 2), minX + ((rows - 0.5) * height)));
    const DensityShade shade(diagram);
    for (int column = 0; column < columns; ++column) {
        for (int row = 0; row < rows; ++row) {
            data->setCell(column, row,
                          shade.Of(diagram.Density(static_cast<unsigned>(column),
                                                   static_cast<unsigned>(row))));
        }
    }
    map.setVisible(true);
}

}  // namespace orbitscope
