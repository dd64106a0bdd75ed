// The true-period map with each cell's cycle proved (engine/CycleProof.h): beside the period
// code, a proof code a cell, from which the counts of periodic and proved cells come.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "engine/CycleProof.h"
#include "modes/TruePeriodMap.h"

namespace orbitscope {

// A cell's proof code: what is proved of the cycle its period code names.
inline constexpr std::uint8_t kNoCycleProofCode = 0;  // no period: nothing to prove
inline constexpr std::uint8_t kUnprovedCode = 1;      // the cycle, or its stability, not proved
inline constexpr std::uint8_t kAttractingCode = 2;
inline constexpr std::uint8_t kSaddleCode = 3;
inline constexpr std::uint8_t kRepellingCode = 4;
// kNotComputedCode for a cell not computed, as in the period map.

std::uint8_t ProofCodeOf(const CycleProof& proof);

struct ProvedCycleMap {
    TruePeriodMap periods;
    TruePeriodMap::Codes proofs;  // in the grid's order, as the periods
};

// ScanTruePeriods with each cycle it closes proved in its cell, on the same threads.
ProvedCycleMap ScanProvedCycles(const MapParameters& map, MapPoint start, const ScanGrid& grid,
                                const PeriodSearch& search, const RunOptions& run,
                                std::optional<std::uint64_t> cells = std::nullopt);

struct ProofCounts {
    std::uint64_t periodic = 0;  // cells with a period
    std::uint64_t proved = 0;    // of them, those whose cycle and stability are proved
};

ProofCounts CountProofs(std::span<const std::uint8_t> proofs);

}  // namespace orbitscope
