// The colours of a true-period map: one for each period, the hues of neighbouring periods a
// golden angle apart so that any two adjacent periods differ at a glance, and fixed colours for
// an orbit without a period and a diverging one.
#pragma once

#include <cstdint>

#include "platform/Colour.h"

namespace orbitscope {

// The colour of a true-period code (modes/TruePeriodMap.h); a cell not computed has none and
// is drawn transparent.
TColor PeriodColour(std::uint8_t code);

}  // namespace orbitscope
