// The attractor diagram as CSV: p,a1,a2,x, a line per recorded point, column by column.
#pragma once

#include <ostream>

#include "modes/AttractorDiagram.h"

namespace orbitscope {

void WriteAttractorDiagramCsv(std::ostream& out, const AttractorDiagram& diagram);

}  // namespace orbitscope
