#include "engine/Multistability.h"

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
    // Only what the orbits are shown to settle on counts.
    AttractorOptions followed = options;
    followed.secondStretch = true;
    Coexisting result;
    std::vector<std::optional<Attractor>> counted;
    for (unsigned i1 = 0; i1 < lattice.side; ++i1) {
        for (unsigned i0 = 0; i0 < lattice.side; ++i0) {
            const std::optional<Attractor> reached =
                IdentifyAttractor(map, lattice.At(i0, i1), followed);
            if (!reached) {
                ++result.diverging;
            } else if (!reached->settled) {
                ++result.unsettled;
            } else if (reached->period != 0 && !reached->stable) {
                ++result.unstable;
            } else {
                counted.push_back(reached);
            }
        }
    }
    result.attractors = LabelAttractors(counted).attractors;
    return result;
}

}  // namespace orbitscope
