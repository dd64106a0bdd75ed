// The attractor diagram's density grid as a colour map on a chart: grey growing lighter with
// the number of points in a cell, on a logarithmic scale so that a chaotic band shows beside
// a cycle's branch; where no point falls the chart's panel shows through.
#pragma once

#include <qcustomplot.h>

#include "modes/AttractorDiagram.h"

namespace orbitscope {

// A colour map over the axes, empty and hidden until SetDensity.
QCPColorMap* NewDensityMap(QCPAxis* keys, QCPAxis* values);

// The diagram's cells: its columns' centres spread evenly from keys.lower to keys.upper, its
// rows over the diagram's x range.
void SetDensity(QCPColorMap& map, const AttractorDiagram& diagram, const QCPRange& keys);

}  // namespace orbitscope
