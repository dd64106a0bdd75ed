/*
 * Turns a scan grid into colour map layers on the chart and finds the cell at given coordinates
 * again. MapDataOf sets the data's ranges from the grid, and MapCellAt reads those ranges back, so
 * the lookup matches the cells that CellLayer draws.
 */
#include "ui/views/MapCells.h"

#include <qcustomplot.h>

#include <cmath>

#include "platform/FloatingPoint.h"

namespace orbitscope {

namespace {

QCPRange CentresOf(const SweepAxis& axis) {
    return {NarrowToDouble(axis.values.front()), NarrowToDouble(axis.values.back())};
}

// The index of the cell whose centre is nearest `at` among `count` evenly spread from
// `centres`, or -1 when `at` lies outside them all.
long CellOf(double at, const QCPRange& centres, int count) {
    if (count < 2) return -1;  // drawn without width
    const double step = centres.size() / static_cast<double>(count - 1);
    // A cell reaches half a step either side of its centre. With 5 cells from 0 to 1 the step is
    // 0.25: 1.1 gives 4.4, cell 4, while 1.2 gives 4.8, rounds to 5 and is outside.
    const double index = std::round((at - centres.lower) / step);
    if (index < 0 || index >= static_cast<double>(count)) return -1;
    return static_cast<long>(index);
}

}  // namespace

QCPColorMapData* MapDataOf(const ScanGrid& grid) {
    return new QCPColorMapData(static_cast<int>(grid.columns.values.size()),
                               static_cast<int>(grid.rows.values.size()), CentresOf(grid.columns),
                               CentresOf(grid.rows));
}

QCPColorMap* CellLayer(QCustomPlot* chart, QCPColorMapData* data) {
    auto* layer = new QCPColorMap(chart->xAxis, chart->yAxis);
    layer->removeFromLegend();
    layer->setInterpolate(false);
    // The outermost cells are drawn whole, half a cell past their centres, as CellOf counts them.
    layer->setTightBoundary(false);
    // The layer takes ownership of `data`, and the chart owns the layer.
    layer->setData(data);
    return layer;
}

std::optional<std::size_t> MapCellAt(const QCPColorMapData& data, double a1, double a2) {
    const long c = CellOf(a1, data.keyRange(), data.keySize());
    const long r = CellOf(a2, data.valueRange(), data.valueSize());
    if (c < 0 || r < 0) return std::nullopt;
    return static_cast<std::size_t>(r) * static_cast<std::size_t>(data.keySize()) +
           static_cast<std::size_t>(c);
}

}  // namespace orbitscope
