#include "modes/BasinKey.h"

#include <map>

namespace orbitscope {

std::vector<BasinKeyEntry> BasinKey(const BasinMap& map) {
    // One tally per attractor, and the last for the diverging cells.
    const std::size_t diverging = map.attractors.size();
    std::vector<std::map<TColor, std::uint64_t>> shades(diverging + 1);
    for (const BasinCell& cell : map.cells) {
        const std::size_t i =
            cell.attractor < 0 ? diverging : static_cast<std::size_t>(cell.attractor);
        ++shades[i][cell.colour];
    }
    std::vector<BasinKeyEntry> key;
    for (std::size_t i = 0; i < shades.size(); ++i) {
        BasinKeyEntry entry{i == diverging ? -1 : static_cast<int>(i), 0, 0};
        std::uint64_t most = 0;
        for (const auto& [colour, cells] : shades[i]) {
            entry.cells += cells;
            if (cells > most) {
                most = cells;
                entry.colour = colour;
            }
        }
        if (entry.cells > 0) key.push_back(entry);
    }
    return key;
}

}  // namespace orbitscope
