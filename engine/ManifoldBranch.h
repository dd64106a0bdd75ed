// One branch of a 1-D stable or unstable manifold of a saddle cycle, grown from the saddle along
// its eigen-direction with the distance and the bend between consecutive points bounded
// (docs/attractors.md, «Многообразия седла»).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/Saddle.h"

namespace orbitscope {

enum class ManifoldKind : std::uint8_t { Unstable, Stable };

struct ManifoldKindEntry {
    ManifoldKind kind;
    std::string_view batchName;
    std::string_view title;  // as the window's key names it
};

inline constexpr std::array<ManifoldKindEntry, 2> kManifoldKinds{{
    {ManifoldKind::Unstable, "unstable", "неустойчивое"},
    {ManifoldKind::Stable, "stable", "устойчивое"},
}};

constexpr const ManifoldKindEntry& EntryOf(ManifoldKind kind) {
    return kManifoldKinds[static_cast<std::size_t>(kind)];
}

// How finely a branch is drawn: each point at most `largestStep` from the one before it, the
// angle between consecutive segments at most `largestAngle`, and their product (some eight
// times the distance of the chord from the curve) at most `largestBend`.
struct ManifoldControl {
    Extended length = 1;  // the arclength of each branch from the saddle
    Extended largestStep = 0.05;
    Extended largestAngle = 0.1;
    Extended largestBend = 1e-3;
    std::uint64_t mostPoints = 1'000'000;  // per branch, the saddle's own included
};

// A point of a manifold in the Poincaré diagram's plane, (x, y) = (x(n), x(n+1)), and its
// arclength from the saddle along the branch.
struct ManifoldPoint {
    Extended s = 0;
    Extended x = 0;
    Extended y = 0;
    Extended sigma = 0;  // where the branch's parametrisation has it; -1 at the saddle
};

// Why a branch ended: at its length, where it left the bound |x| <= 32000 or the number range,
// or where it stopped growing (it settles on an attractor, or needs more steps of the map a
// point than a branch may take).
enum class BranchEnd : std::uint8_t { Length, Escapes, Settles };

struct ManifoldBranch {
    unsigned cyclePoint = 0;  // the saddle point it leaves, 0 to period - 1
    unsigned side = 0;        // 0: along the eigen-direction, 1: against it
    ManifoldKind kind = ManifoldKind::Unstable;
    std::vector<ManifoldPoint> points;  // from the saddle point itself, at s = 0
    BranchEnd end = BranchEnd::Length;
};

// A branch's curve Φ(σ) (ManifoldBranch.cpp): grown to a length, or evaluated at a σ between
// those of its points, to refine it there. Not shared between threads.
class BranchCurve {
  public:
    virtual ~BranchCurve() = default;
    virtual ManifoldBranch Grow(const ManifoldControl& control) = 0;
    // Φ(σ) for σ >= 0; none where the branch leaves the bound or the number range. After Grow,
    // the stable kind's preimages start from those of its last point: σ near the points grown
    // last are found most surely.
    virtual std::optional<MapPoint> At(Extended sigma) = 0;
};

// Whether the stable manifold grows: F reads x(n-1) and the stable multiplier is not 0, so that
// the map has a preimage near the curve (from the equation's inverse where it has one, else by
// Newton's method along the branch).
bool StableManifoldGrows(const MapParameters& map, const Saddle& saddle);

// The branch that leaves saddle point `cyclePoint` on `side`. Every point is the image under
// the map's p-th power (its inverse's, for the stable kind) of a point of the segment the
// manifold leaves the saddle along, within 10^-8 of it, where the segment is off the manifold
// by some 10^-16 of the saddle's size. Raises RunRefusedError when the branch would need more
// than control.mostPoints points, RunStopped on the thread's stop request.
std::unique_ptr<BranchCurve> CurveOf(const MapParameters& map, const Saddle& saddle,
                                     unsigned cyclePoint, unsigned side, ManifoldKind kind);

ManifoldBranch GrowBranch(const MapParameters& map, const Saddle& saddle, unsigned cyclePoint,
                          unsigned side, ManifoldKind kind, const ManifoldControl& control);

}  // namespace orbitscope
