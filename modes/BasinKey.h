// The key of a basins map: each attractor found with a colour of its own and how many cells
// reach it, and the cells whose orbits diverge, in the label order. The window paints every cell
// in its entry's colour, so what it shows is what the key lists.
#pragma once

#include <cstdint>
#include <vector>

#include "modes/Basins.h"

namespace orbitscope {

struct BasinKeyEntry {
    int attractor = -1;  // an index of BasinMap::attractors; -1 for the diverging cells
    TColor colour = 0;   // its cells' colour, no other entry's
    std::uint64_t cells = 0;

    bool operator==(const BasinKeyEntry&) const = default;
};

// One entry per attractor reached, then one for the diverging cells if there are any. An entry
// takes the verdict colour most of its cells have (the lower colour on a tie); entries that
// share one get its shades (BasinShade) in key order, and a shade that meets another entry's
// colour moves to the next free colour.
std::vector<BasinKeyEntry> BasinKey(const BasinMap& map);

// The colour of each cell of `map` by its entry of `key`, row by row as the cells are.
std::vector<TColor> BasinColours(const BasinMap& map, const std::vector<BasinKeyEntry>& key);

}  // namespace orbitscope
