// The first homoclinic tangency along a segment of the (a1, a2) plane: the least position p at
// which a branch of a saddle's unstable manifold touches a branch of its stable manifold, the
// birth of a homoclinic tangle (docs/attractors.md).
#pragma once

#include <optional>

#include "modes/AttractorDiagram.h"
#include "modes/SaddleManifolds.h"

namespace orbitscope {

struct TangencyFound {
    Extended p = 0;  // along the segment, from 0 at its start to 1 at its end
    Extended a1 = 0, a2 = 0;
    Extended x = 0, y = 0;  // where the branches touch, (x(n), x(n+1)) on the unstable one
    Saddle saddle;          // at p
};

// Positions looked at along the segment before the first crossing is narrowed down.
inline constexpr unsigned kTangencySamples = 64;
// How closely the position is found.
inline constexpr Extended kTangencyPrecision = 1e-11L;

// The least p in [0, 1] where the branches of the saddle of `period`, closed from `start` at the
// segment's start and followed along it, grown to control.length, touch away from the saddle;
// none when they do not within those lengths. Raises RunRefusedError when they cross already at
// p = 0, or the saddle is lost on the way.
std::optional<TangencyFound> FindHomoclinicTangency(const MapParameters& map, MapPoint start,
                                                    unsigned period,
                                                    const ParameterSegment& segment,
                                                    const ManifoldControl& control,
                                                    const RunOptions& run);

}  // namespace orbitscope
