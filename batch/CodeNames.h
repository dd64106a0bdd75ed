// The names a replay gives the codes of a code map's cells.
#pragma once

#include <cstdint>
#include <string>

#include "modes/PlaneMaps.h"

namespace orbitscope {

// A cell's code as a replay names it: «период 3», «квазипериодический», «не посчитана».
std::string CodeName(MapKind kind, std::uint8_t code);

}  // namespace orbitscope
