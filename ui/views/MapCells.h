// The cells of a scan's grid as a colour map over the chart's axes lays them out: centres
// evenly spread from the first column's and row's to the last, and the cell under a point.
#pragma once

#include <optional>

#include "modes/ScanGrid.h"

class QCustomPlot;
class QCPColorMap;
class QCPColorMapData;

namespace orbitscope {

// A map's data of the grid's size over its cells' centres, each cell 0.
QCPColorMapData* MapDataOf(const ScanGrid& grid);

// A colour map of `data` over the chart's axes, each cell a rectangle of its own colour out to
// half a step beyond the centres, not in the legend; the chart owns it.
QCPColorMap* CellLayer(QCustomPlot* chart, QCPColorMapData* data);

// The cell (in the grid's order, a1 fastest) whose centre is nearest (a1, a2), none outside
// them all or for a map of a single column or row, drawn without width.
std::optional<std::size_t> MapCellAt(const QCPColorMapData& data, double a1, double a2);

}  // namespace orbitscope
