// The basins of the start values as CSV: x,y,colour,verdict,attractor with x = λ0, y = λ1 and
// the attractor's number, empty where the orbit diverges; a line per cell, row by row upward.
#pragma once

#include <ostream>

#include "modes/Basins.h"

namespace orbitscope {

void WriteBasinsCsv(std::ostream& out, const BasinMap& basins);

}  // namespace orbitscope
