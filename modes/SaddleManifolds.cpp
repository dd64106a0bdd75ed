#include "modes/SaddleManifolds.h"

#include <cmath>

#include "modes/RunningSum.h"
#include "modes/SpreadCells.h"
#include "platform/NumberText.h"

namespace orbitscope {

namespace {

// Branches of a cycle of period p: two sides of two kinds at each of its points.
std::uint64_t MostBranches(unsigned period) {
    return 4 * std::uint64_t{period};
}

}  // namespace

void RequireManifoldLength(const ManifoldControl& control, unsigned period) {
    if (!(control.length > 0) || !(control.largestStep > 0) || !std::isfinite(control.length)) {
        throw RunRefusedError("Многообразия: длина ветви должна быть конечным числом больше нуля");
    }
    // Each branch takes at least a point per largest step of its length, and two at the saddle.
    const Extended fewest = std::ceil(control.length / control.largestStep) + 2;
    const Extended total = fewest * static_cast<Extended>(MostBranches(period));
    // Below 2^64 for any length a count option takes.
    RequireWithinCap(total < 0x1p64L ? Count{static_cast<std::uint64_t>(total), true}
                                     : Count{kMaxRunPoints, false});
}

SaddleManifolds ComputeSaddleManifolds(const MapParameters& map, MapPoint start, unsigned period,
                                       ManifoldControl control, const RunOptions& run) {
    RequireManifoldLength(control, period);
    SaddleManifolds found;
    found.saddle = FindSaddle(map, start, period);
    found.stableGrows = StableManifoldGrows(map, found.saddle);
    const unsigned p = found.saddle.period;
    for (const ManifoldKindEntry& kind : kManifoldKinds) {
        if (kind.kind == ManifoldKind::Stable && !found.stableGrows) continue;
        for (unsigned point = 0; point < p; ++point) {
            for (unsigned side = 0; side < 2; ++side) {
                found.branches.push_back({point, side, kind.kind, {}, BranchEnd::Length});
            }
        }
    }
    control.mostPoints = kMaxRunPoints / found.branches.size();
    SpreadCells(found.branches.size(), run, [&](std::uint64_t i) {
        ManifoldBranch& branch = found.branches[i];
        branch =
            GrowBranch(map, found.saddle, branch.cyclePoint, branch.side, branch.kind, control);
    });
    return found;
}

SaddleManifolds ManifoldsNear(const MapParameters& map, MapPoint near, unsigned longestPeriod,
                              const ManifoldControl& control, const RunOptions& run) {
    for (unsigned p = 1; p <= longestPeriod; ++p) {
        run.ThrowIfStopped();
        try {
            FindSaddle(map, near, p);
        } catch (const RunRefusedError&) {
            continue;
        } catch (const FloatingPointError&) {
            continue;  // Newton's method left the number range: no cycle of this period there
        }
        return ComputeSaddleManifolds(map, near, p, control, run);
    }
    throw RunRefusedError("Многообразия: метод Ньютона не замыкает от (" +
                          FloatToStr(near.previous) + "; " + FloatToStr(near.current) +
                          ") седла периода до " + std::to_string(longestPeriod));
}

}  // namespace orbitscope
