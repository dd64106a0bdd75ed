#include "engine/Multistability.h"

#include <algorithm>

#include "platform/Errors.h"
#include "platform/FloatingPoint.h"

namespace orbitscope {

namespace {

// The offset of lattice point i of `side` from the centre.
Extended OffsetOf(unsigned i, unsigned side, Extended radius) {
    if (side == 1) return 0;
    // The product before the division keeps offsets such as R/3 of R = 3 exact.
    const auto steps = (2 * static_cast<long long>(i)) - (side - 1);
    return Checked(radius * steps) / (side - 1);
}

bool ApproachesACycle(const Attractor& aperiodic, const std::vector<Attractor>& found) {
    return std::any_of(found.begin(), found.end(), [&](const Attractor& cycle) {
        return cycle.period != 0 && Approaches(aperiodic, cycle);
    });
}

}  // namespace

MapPoint StartLattice::At(unsigned i0, unsigned i1) const {
    return {Checked(centre.current + OffsetOf(i1, side, radius)),
            Checked(centre.previous + OffsetOf(i0, side, radius))};
}

Coexisting FindCoexisting(const MapParameters& map, const StartLattice& lattice,
                          const AttractorOptions& options) {
    if (lattice.side == 0 || !(lattice.radius >= 0)) {
        throw RunRefusedError(
            "Мультистабильность: сторона решётки должна быть больше нуля, а радиус не меньше нуля");
    }
    Coexisting result;
    std::vector<std::optional<Attractor>> counted;
    for (unsigned i1 = 0; i1 < lattice.side; ++i1) {
        for (unsigned i0 = 0; i0 < lattice.side; ++i0) {
            const std::optional<Attractor> reached =
                IdentifyAttractor(map, lattice.At(i0, i1), options);
            if (!reached) {
                ++result.diverging;
            } else if (reached->period != 0 && !reached->stable) {
                ++result.unstable;
            } else {
                counted.push_back(reached);
            }
        }
    }
    // Cycles come first in the label order: they are all known before the first orbit
    // without a period is matched against them.
    for (const Attractor& attractor : LabelAttractors(counted).attractors) {
        if (attractor.period != 0 || !ApproachesACycle(attractor, result.attractors)) {
            result.attractors.push_back(attractor);
        }
    }
    return result;
}

}  // namespace orbitscope
