/*
 * Turns the attractor diagram's density grid into grey cells, in a live colour map or a separate
 * image. Both take their shades from ForEachShade, their vertical span from DensityRange and their
 * colours from DensityGradient, so the two pictures agree. The map comes hidden from NewDensityMap
 * and is filled and shown by SetDensity, which leaves the replot to its caller; DensityImageOf
 * touches no chart.
 */
#include "ui/chart/DensityMap.h"

#include <algorithm>
#include <cmath>

#include "output/DensityShade.h"

namespace orbitscope {

namespace {

// A single point in a cell is still seen on the dark panel.
constexpr QRgb kFewest = qRgb(0x70, 0x70, 0x70);
constexpr QRgb kMost = qRgb(0xFF, 0xFF, 0xFF);
// So close to 0 that nearly the whole scale runs between the two greys.
constexpr double kFirstShade = 0.001;
constexpr double kSingleValue = 1e-6;

// The tolerance grows with the values but never falls below a millionth: 1000 to 1000.0005 is
// single, as 0.0005 is within 0.001, while 0.5 to 0.50001 is not.
bool SingleValue(const AttractorDiagram& diagram) {
    const double lower = static_cast<double>(diagram.minX);
    const double upper = static_cast<double>(diagram.maxX);
    return upper - lower <= kSingleValue * std::max({1.0, std::abs(lower), std::abs(upper)});
}

std::uint32_t Fullest(const AttractorDiagram& diagram, unsigned column) {
    std::uint32_t most = 0;
    for (unsigned row = 0; row < diagram.densityRows; ++row) {
        most = std::max(most, diagram.Density(column, row));
    }
    return most;
}

QCPColorGradient DensityGradient() {
    QCPColorGradient gradient;
    gradient.clearColorStops();
    gradient.setColorStopAt(0, QColor(0, 0, 0, 0));
    gradient.setColorStopAt(kFirstShade, QColor(kFewest));
    gradient.setColorStopAt(1, QColor(kMost));
    return gradient;
}

// Calls `cell(column, row, shade)` for every cell, in the diagram's order of columns.
template <class Cell>
void ForEachShade(const AttractorDiagram& diagram, Cell cell) {
    const int columns = static_cast<int>(diagram.columns.size());
    const int rows = static_cast<int>(diagram.densityRows);
    const DensityShade shade(diagram);
    const bool single = SingleValue(diagram);
    for (int column = 0; column < columns; ++column) {
        const auto at = static_cast<unsigned>(column);
        for (int row = 0; row < rows; ++row) {
            // A single value goes to row rows / 2, which is row 2 for 4 rows and for 5; the
            // column's other rows count as empty.
            const std::uint32_t count = single ? (row == rows / 2 ? Fullest(diagram, at) : 0)
                                               : diagram.Density(at, static_cast<unsigned>(row));
            cell(column, row, shade.Of(count));
        }
    }
}

}  // namespace

QCPColorMap* NewDensityMap(QCPAxis* keys, QCPAxis* values) {
    auto* map = new QCPColorMap(keys, values);
    map->setGradient(DensityGradient());
    map->setInterpolate(false);
    // Cuts the outer cells at their centres, so the map ends exactly at the first and last key.
    map->setTightBoundary(true);
    map->setDataRange(QCPRange(0, 1));
    map->removeFromLegend();
    map->setVisible(false);
    return map;
}

QCPRange DensityRange(const AttractorDiagram& diagram) {
    const double lower = static_cast<double>(diagram.minX);
    const double upper = static_cast<double>(diagram.maxX);
    if (!SingleValue(diagram)) return {lower, upper};
    const double middle = (lower + upper) / 2;
    // A tenth of the value, but at least 1: a value of 2 is drawn over 1 to 3, and 50 over 45 to
    // 55.
    const double half = std::max(std::abs(middle) * 0.1, 1.0);
    return {middle - half, middle + half};
}

void SetDensity(QCPColorMap& map, const AttractorDiagram& diagram, double firstKey,
                double lastKey) {
    const int columns = static_cast<int>(diagram.columns.size());
    const int rows = static_cast<int>(diagram.densityRows);
    const QCPRange range = DensityRange(diagram);
    const double height = range.size() / rows;
    // QCPRange puts its ends in order, and the map its keys: the columns go in reversed.
    const bool mirrored = firstKey > lastKey;
    auto* data = map.data();
    data->setSize(columns, rows);
    // The map wants the centres of its outer cells, not their edges: 5 rows over 0 to 10 are 2
    // high and give 1 to 9.
    data->setRange(QCPRange(firstKey, lastKey),
                   QCPRange(range.lower + (height / 2), range.lower + ((rows - 0.5) * height)));
    ForEachShade(diagram, [&](int column, int row, double shade) {
        data->setCell(mirrored ? columns - 1 - column : column, row, shade);
    });
    map.setVisible(true);
}

DensityImage DensityImageOf(const AttractorDiagram& diagram, double firstKey, double lastKey) {
    const int columns = static_cast<int>(diagram.columns.size());
    const int rows = static_cast<int>(diagram.densityRows);
    DensityImage drawn;
    if (columns == 0 || rows == 0) return drawn;
    const QCPRange range = DensityRange(diagram);
    const double height = range.size() / rows;
    const bool mirrored = firstKey > lastKey;
    const QCPRange keys(firstKey, lastKey);
    // Centres run from key to key, so there is one step fewer than columns: 5 columns over 0 to 8
    // are 2 wide, with edges at -1 and 9.
    const double width = columns > 1 ? keys.size() / (columns - 1) : 0;
    drawn.edges = QRectF(QPointF(keys.lower - (width / 2), range.lower),
                         QPointF(keys.upper + (width / 2), range.upper));
    drawn.shown = QRectF(QPointF(keys.lower, range.lower + (height / 2)),
                         QPointF(keys.upper, range.lower + ((rows - 0.5) * height)));
    drawn.image = QImage(columns, rows, QImage::Format_ARGB32_Premultiplied);
    // Not const, since the gradient builds its colour table on first use; a local one shares
    // nothing between threads.
    QCPColorGradient gradient = DensityGradient();
    const QCPRange shades(0, 1);
    ForEachShade(diagram, [&](int column, int row, double shade) {
        // The highest row on top.
        drawn.image.setPixel(mirrored ? columns - 1 - column : column, rows - 1 - row,
                             gradient.color(shade, shades));
    });
    return drawn;
}

}  // namespace orbitscope
