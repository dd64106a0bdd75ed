// Proofs of cycles: an interval Krawczyk test on the p-cycle equations in outward-rounded
// Extended arithmetic proves a unique cycle in a small box about one the cycle solver closed,
// the enclosures of its points prove its least period, and the enclosure of its Jacobian
// product proves it attracting, a saddle or repelling.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "engine/MapOrbit.h"

namespace orbitscope {

// What the multipliers are proved to be; None when the enclosure does not decide.
enum class ProvedStability : std::uint8_t { None, Attracting, Saddle, Repelling };

// A trace or determinant enclosed wider than this did not fail for a multiplier near the unit
// circle: the rounding of the product along the cycle, which grows with the product of the
// steps' moduli, was too wide to decide.
inline constexpr Extended kWideProduct = 1e-9L;

// Why a cycle, or its stability, is not proved.
enum class ProofGap : std::uint8_t {
    None,
    Singular,       // the cycle equations' Jacobian is singular at the cycle (not isolated)
    NotContracted,  // the Krawczyk operator does not map any box tried into itself
    ShorterPeriod,  // the enclosures of points `shorter` steps apart overlap
    NearCircle,     // a multiplier's enclosure meets the unit circle
    WideProduct,    // the Jacobian product's enclosure, its rounding grown along a long cycle,
                    // is too wide to place the multipliers
};

// A closed interval [lower, upper] of Extended values.
struct Enclosure {
    Extended lower = 0;
    Extended upper = 0;
    bool Contains(Extended x) const { return lower <= x && x <= upper; }
};

struct CycleProof {
    unsigned claimed = 0;  // the period the cycle was given at
    unsigned period = 0;   // the least period proved; 0 when the cycle is not proved
    Extended centre = 0;   // the first point given, about which
    Extended radius = 0;   // the cycle is the only one whose points lie within it of the points
                           // given
    std::vector<Enclosure> points;  // the enclosure of each point, in the orbit's order
    ProvedStability stability = ProvedStability::None;
    ProofGap gap = ProofGap::None;  // why the cycle, or else its stability, is not proved
    unsigned shorter = 0;           // for ShorterPeriod: the divisor that may close

    bool Proved() const { return period != 0; }
};

// The longest cycle a proof takes: its dense p × p preconditioner.
inline constexpr unsigned kLongestProvedCycle = 250;

// Proves the cycle whose points are about `points` (x(0), …, x(p−1) in the orbit's order): tries
// boxes of a few radii about them, and for the first the Krawczyk test holds in, the least
// period and the stability. Raises RunRefusedError for no points or more than
// kLongestProvedCycle, and the floating-point errors for a value out of the number range.
CycleProof ProveCycle(const MapParameters& map, std::span<const Extended> points);

// The Krawczyk test alone in the box of `radius` about `centre`: the enclosures of the points of
// the only cycle in it, or none when the test does not hold (or the Jacobian is singular).
std::optional<std::vector<Enclosure>> KrawczykEnclosures(const MapParameters& map,
                                                         std::span<const Extended> centre,
                                                         Extended radius);

}  // namespace orbitscope
