/*
 * Sweeps the grid for true periods and, in the same pass, tries to prove each cycle found, keeping
 * one proof code beside each period code. The tallies are then taken from the proof codes alone.
 */
#include "modes/ProvedCycleMap.h"

#include <algorithm>

namespace orbitscope {

std::uint8_t ProofCodeOf(const CycleProof& proof) {
    if (!proof.Proved()) return kUnprovedCode;
    switch (proof.stability) {
        case ProvedStability::Attracting:
            return kAttractingCode;
        case ProvedStability::Saddle:
            return kSaddleCode;
        case ProvedStability::Repelling:
            return kRepellingCode;
        case ProvedStability::None:
            break;
    }
    return kUnprovedCode;
}

ProvedCycleMap ScanProvedCycles(const MapParameters& map, MapPoint start, const ScanGrid& grid,
                                const PeriodSearch& search, const RunOptions& run,
                                std::optional<std::uint64_t> cells) {
    RequireLongestPeriod(search.longest);
    ProvedCycleMap proved;
    proved.proofs.resize(grid.PointCount());
    // The tail past the swept cells is marked beforehand, since resize left it at 0, which would
    // read as a computed cell without a cycle.
    std::fill(proved.proofs.begin() + static_cast<std::ptrdiff_t>(SweptCount(grid, cells)),
              proved.proofs.end(), kNotComputedCode);
    // Each cell writes only its own code, on the thread that searched it.
    proved.periods = ScanTruePeriods(
        map, start, grid, search, run, cells,
        [&](std::span<const MapParameters> at, std::uint64_t first,
            std::span<const PeriodFound> found) {
            // Results arrive in blocks: entry k belongs to grid cell first + k, and at[k] holds
            // the parameters its cycle is proved with.
            for (std::size_t k = 0; k < found.size(); ++k) {
                proved.proofs[first + k] =
                    found[k].cycle ? ProofCodeOf(ProveCycle(at[k], found[k].cycle->points))
                                   : kNoCycleProofCode;
            }
        });
    return proved;
}

ProofCounts CountProofs(std::span<const std::uint8_t> proofs) {
    ProofCounts counts;
    for (const std::uint8_t code : proofs) {
        if (code == kNoCycleProofCode || code == kNotComputedCode) continue;
        ++counts.periodic;
        // Codes from kAttractingCode up count as proved, so 0, 1, 2, 4 give three periodic and two
        // proved.
        counts.proved += code >= kAttractingCode;
    }
    return counts;
}

}  // namespace orbitscope
