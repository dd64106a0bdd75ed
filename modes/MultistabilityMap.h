// The multistability map: for each point of a region scan's grid, the attractors that coexist
// there, reached from a lattice of start values about the λ boxes' values (docs/attractors.md).
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/Multistability.h"
#include "modes/RunOptions.h"
#include "modes/ScanGrid.h"

namespace orbitscope {

// Most start values along a side of the lattice: K = 100 gives each point 10,000 starts, about
// 30 million steps, a second on one thread, and a list of their attractors of half a megabyte.
inline constexpr unsigned kMaxLatticeSide = 100;

// Refuses a side of no start values or of more than kMaxLatticeSide, before anything is counted.
void RequireLatticeSide(unsigned side);

struct MultistabilityOptions {
    unsigned side = 4;    // K: K × K start values per point
    Extended radius = 1;  // R: they span [λ0 − R, λ0 + R] × [λ1 − R, λ1 + R]
    AttractorOptions attractors;
};

struct MultistabilityMap {
    std::size_t columns = 0;        // the grid's a1 values
    std::vector<Coexisting> cells;  // in the grid's order, row by row, as far as counted

    const Coexisting& At(std::size_t column, std::size_t row) const {
        return cells[(row * columns) + column];
    }
};

// `map` gives the equation and its coefficient, `centre` the start values the lattice is laid
// about; A1 and A2 are those of each grid point. Only the first `cells` points in grid order
// are counted when given: those a stopped scan drew. Refuses a side as RequireLatticeSide does.
MultistabilityMap ScanMultistability(const MapParameters& map, MapPoint centre,
                                     const ScanGrid& grid, const MultistabilityOptions& options,
                                     const RunOptions& run,
                                     std::optional<std::uint64_t> cells = std::nullopt);

}  // namespace orbitscope
