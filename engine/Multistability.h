// The attractors that coexist at one (a1, a2): the distinct stable cycles and bounded orbits
// without a period reached from a lattice of start values about (λ0, λ1) (docs/attractors.md).
#pragma once

#include <vector>

#include "engine/Attractor.h"

namespace orbitscope {

// side × side start values on [λ0 − radius, λ0 + radius] × [λ1 − radius, λ1 + radius], both
// ends included; one side gives the centre alone.
struct StartLattice {
    MapPoint centre;  // (x(1), x(0)) = (λ1, λ0)
    unsigned side = 5;
    Extended radius = 1;

    MapPoint At(unsigned i0, unsigned i1) const;  // i0 along λ0, i1 along λ1
};

struct Coexisting {
    // Stable cycles and settled bounded orbits without a period, in the label order. An orbit
    // without a period whose extent matches a stable cycle's is taken as still approaching it.
    std::vector<Attractor> attractors;
    unsigned diverging = 0;  // starts whose orbits diverge
    unsigned unsettled = 0;  // starts whose orbits still grow or approach their attractor
    unsigned unstable = 0;   // starts that land on an unstable cycle, counted nowhere else

    bool operator==(const Coexisting&) const = default;
};

// Refuses a lattice without points or with a negative radius.
Coexisting FindCoexisting(const MapParameters& map, const StartLattice& lattice,
                          const AttractorOptions& options = {});

}  // namespace orbitscope
