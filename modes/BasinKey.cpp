/*
 * Turns a labelled basins map into its key and then into one colour per cell. Both functions file
 * cells into one slot per attractor plus a last slot for attractor -1, so the key passed to
 * BasinColours must come from the same map. Colours are settled in two passes, a majority vote
 * within each slot and then shading across the entries.
 */
#include "modes/BasinKey.h"

#include <map>
#include <set>

#include "engine/Verdict.h"

namespace orbitscope {

namespace {

// The verdict's own colour, not the shade the map gives the cell.
TColor VerdictColour(const BasinCell& cell) {
    if (cell.verdict < 0 || cell.verdict >= kVerdictCount) return cell.colour;
    return InfoOf(static_cast<Verdict>(cell.verdict)).colour;
}

// Index of the cell's entry in the tallies: its attractor's, the last for the diverging cells.
std::size_t TallyOf(const BasinCell& cell, std::size_t diverging) {
    return cell.attractor < 0 ? diverging : static_cast<std::size_t>(cell.attractor);
}

}  // namespace

std::vector<BasinKeyEntry> BasinKey(const BasinMap& map) {
    const std::size_t diverging = map.attractors.size();
    std::vector<std::map<TColor, std::uint64_t>> verdicts(diverging + 1);
    for (const BasinCell& cell : map.cells)
        ++verdicts[TallyOf(cell, diverging)][VerdictColour(cell)];
    std::vector<BasinKeyEntry> key;
    for (std::size_t i = 0; i < verdicts.size(); ++i) {
        BasinKeyEntry entry{i == diverging ? -1 : static_cast<int>(i), 0, 0};
        std::uint64_t most = 0;
        // The map runs from the lowest colour up and the comparison is strict, so with 5 cells
        // each the lower colour stays.
        for (const auto& [colour, cells] : verdicts[i]) {
            entry.cells += cells;
            if (cells > most) {
                most = cells;
                entry.colour = colour;
            }
        }
        // Slots without cells are dropped, so a position in the key need not equal the attractor's
        // index.
        if (entry.cells > 0) key.push_back(entry);
    }
    std::map<TColor, int> sharing;
    // BasinShade needs the full number of sharers, so they are counted before any entry's colour
    // is overwritten.
    for (const BasinKeyEntry& entry : key) ++sharing[entry.colour];
    std::map<TColor, int> ranked;
    std::set<TColor> taken;
    for (BasinKeyEntry& entry : key) {
        const TColor base = entry.colour;
        // With two sharers of a base whose channels are 255, 0, 0, the first keeps it and the
        // second gets 179, 76, 76.
        TColor colour = BasinShade(base, ranked[base]++, sharing[base]);
        while (taken.count(colour) > 0) colour = (colour + 1) & 0xFFFFFF;
        taken.insert(colour);
        entry.colour = colour;
    }
    return key;
}

std::vector<TColor> BasinColours(const BasinMap& map, const std::vector<BasinKeyEntry>& key) {
    const std::size_t diverging = map.attractors.size();
    std::vector<TColor> byTally(diverging + 1, 0);
    for (const BasinKeyEntry& entry : key) {
        byTally[entry.attractor < 0 ? diverging : static_cast<std::size_t>(entry.attractor)] =
            entry.colour;
    }
    std::vector<TColor> colours;
    colours.reserve(map.cells.size());
    for (const BasinCell& cell : map.cells) colours.push_back(byTally[TallyOf(cell, diverging)]);
    return colours;
}

}  // namespace orbitscope
