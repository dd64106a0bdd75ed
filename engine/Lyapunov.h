// The Lyapunov exponents of an orbit: how fast nearby orbits separate (the largest, λ1) and
// how fast areas shrink or grow besides (λ1 + λ2 is the mean of ln |det J|).
#pragma once

#include "engine/MapOrbit.h"

namespace orbitscope {

struct LyapunovOptions {
    unsigned transient = 1000;  // steps dropped before measuring
    unsigned length = 10000;    // steps measured
};

// An exponent, or −∞ when the tangent map sends a direction to zero.
struct Exponent {
    bool minusInfinity = false;
    Extended value = 0;
};

struct LyapunovExponents {
    bool diverges = false;  // the orbit passed 32000 or left the number range: no exponents
    Exponent largest;       // λ1
    Exponent smallest;      // λ2
};

// Follows the orbit from `start` and a tangent direction along it (the QR decomposition of J·Q,
// whose second column in the plane is fixed by the first), the direction carried unnormalised
// and rescaled by powers of two.
// Raises RunStopped when the thread's stop request is set (platform/StopPoll.h).
LyapunovExponents ComputeLyapunov(const MapParameters& map, MapPoint start,
                                  const LyapunovOptions& options = {});

}  // namespace orbitscope
