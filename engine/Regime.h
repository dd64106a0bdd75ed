// The regime an orbit settles into: a cycle, an invariant circle (quasi-periodic), chaos,
// divergence, or none of these told apart within the steps followed. A bounded orbit without a
// cycle is told by weighted Birkhoff averages of its rotation about its centre and of its
// distance from it, over each of two consecutive stretches and over both: on an invariant circle
// they agree to many digits, and the tangent stretches no faster than a circle's shear. Chaos is
// told first, by its stretching (λ1 > 50 / length); its averages would agree to few digits.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/MapOrbit.h"
#include "engine/TrueCycle.h"
#include "platform/Colour.h"

namespace orbitscope {

enum class Regime : std::uint8_t { Cycle, Quasiperiodic, Chaotic, Diverging, Unresolved };

struct RegimeEntry {
    Regime regime;
    std::string_view batchName;  // the CSV's regime column and the results line
    std::string_view name;       // the window's key and readout
    TColor colour;  // the regime map's, quasi-periodic cells shaded apart in the window
};

inline constexpr std::array<RegimeEntry, 5> kRegimes{{
    {Regime::Cycle, "cycle", "цикл", 0xD8783C},
    {Regime::Quasiperiodic, "quasiperiodic", "квазипериодический", 0x3CA3E8},
    {Regime::Chaotic, "chaotic", "хаос", 0x2A20B3},
    {Regime::Diverging, "diverging", "расходится", 0xD8D8D8},
    {Regime::Unresolved, "unresolved", "не определён", 0x8A8A8A},
}};

inline const RegimeEntry& EntryOf(Regime regime) {
    return kRegimes[static_cast<std::size_t>(regime)];
}

// Digits of the rotation that must hold for an invariant circle.
inline constexpr Extended kQuasiperiodicDigits = 9;

// Each stretch needs a step of weight above zero: the weight vanishes at a stretch's start, so a
// stretch of one step would divide its sum by zero.
inline constexpr unsigned kLeastRegimeLength = 4;

struct RegimeOptions {
    unsigned transient = 1000;                    // steps dropped first
    unsigned length = 10000;                      // the two stretches together, and λ1's steps
    unsigned longest = kLongestTruePeriod;        // the cycles looked for
    std::uint64_t budget = kDefaultPeriodBudget;  // for an orbit still approaching its cycle
};

struct OrbitRegime {
    Regime regime = Regime::Unresolved;
    unsigned period = 0;               // a cycle's least period
    std::optional<Extended> rotation;  // a quasi-periodic orbit's, a fraction of a turn in [0; 0,5]
    Extended digits = 0;              // of the rotation that hold, at most 14; 0 where not compared
    std::optional<Extended> largest;  // λ1 of a bounded orbit without a cycle
};

// Raises RunStopped when the thread's stop request is set, RunRefusedError for a length below 4
// or a longest period outside 1 to kMostTruePeriod.
OrbitRegime FindRegime(const MapParameters& map, MapPoint start, const RegimeOptions& options);

}  // namespace orbitscope
