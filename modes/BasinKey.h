// The key of a basins map: each attractor found with the shade most of its cells have and how
// many cells reach it, and the cells whose orbits diverge, in the label order.
#pragma once

#include <cstdint>
#include <vector>

#include "modes/Basins.h"

namespace orbitscope {

struct BasinKeyEntry {
    int attractor = -1;  // an index of BasinMap::attractors; -1 for the diverging cells
    TColor colour = 0;   // the colour most of its cells are drawn in
    std::uint64_t cells = 0;

    bool operator==(const BasinKeyEntry&) const = default;
};

// One entry per attractor, then one for the diverging cells if there are any. An attractor
// reached with two verdicts has two shades; the key shows the commoner one, the lower colour
// on a tie.
std::vector<BasinKeyEntry> BasinKey(const BasinMap& map);

}  // namespace orbitscope
