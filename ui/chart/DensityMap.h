// The attractor diagram's density grid as a colour map on a chart: grey growing lighter with
// the number of points in a cell, on a logarithmic scale so that a chaotic band shows beside
// a cycle's branch; where no point falls the chart's panel shows through.
#pragma once

#include <qcustomplot.h>

#include "modes/AttractorDiagram.h"

namespace orbitscope {

// A colour map over the axes, empty and hidden until SetDensity.
QCPColorMap* NewDensityMap(QCPAxis* keys, QCPAxis* values);

// The x range the diagram's rows are drawn over: its own, or, where every point is one value to
// a millionth (the computation widens that to a billionth, less than a pixel on any chart), a
// unit span about it, as a chart shows a single point.
QCPRange DensityRange(const AttractorDiagram& diagram);

// The diagram's cells: its columns' centres spread evenly from `firstKey` to `lastKey`,
// either way round, its rows over DensityRange; a single value is each column's fullest cell
// in the middle row.
void SetDensity(QCPColorMap& map, const AttractorDiagram& diagram, double firstKey, double lastKey);

// The same cells as an image of a pixel a cell in the map's colours, made on any thread: it
// spans `edges` in the axes' coordinates, the outer cells cut at `shown` as the map cuts them.
struct DensityImage {
    QImage image;
    QRectF edges, shown;
};
DensityImage DensityImageOf(const AttractorDiagram& diagram, double firstKey, double lastKey);

}  // namespace orbitscope
