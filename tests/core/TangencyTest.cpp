// The first homoclinic tangency of the Hénon map's saddle as a2 moves: before it the branches
// keep apart and after it they cross at the point found, as polylines far finer than the
// search's own show; the same p within 10^-10 whichever polylines the search starts from; none
// where the branches never cross; and a segment whose start has them crossing already is refused.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "ThrowsWith.h"
#include "modes/HomoclinicTangency.h"

namespace orbitscope {
namespace {

using testing::ThrowsWith;

// Control equation 2 with the Hénon map's b = 0,3 and its quadratic coefficient; a2 sets its a.
const MapParameters kHenon{2, 0.3L, -1.42L, -1.4L};
constexpr MapPoint kNearSaddle{0.01L, 0.01L};

ParameterSegment AlongA2(Extended from, Extended to) {
    return {0.3L, from, 0.3L, to};
}

ManifoldControl Search(Extended step = 0.01L) {
    ManifoldControl control;
    control.length = 4;
    control.largestStep = step;
    control.largestBend = 1e-5L;
    return control;
}

std::optional<TangencyFound> Find(const ParameterSegment& segment, ManifoldControl control) {
    return FindHomoclinicTangency(kHenon, kNearSaddle, 1, segment, control, {});
}

MapPoint OnMap(const ManifoldPoint& p) {
    return {p.y, p.x};
}

Extended Turn(MapPoint a, MapPoint b, MapPoint c) {
    return ((b.previous - a.previous) * (c.current - a.current)) -
           ((b.current - a.current) * (c.previous - a.previous));
}

// Whether an unstable and a stable polyline, drawn a hundred times as finely as the search's,
// cross within 0,1 of `near`.
bool BranchesCrossNear(Extended a2, MapPoint near) {
    ManifoldControl fine = Search(1e-3L);
    fine.largestBend = 1e-7L;
    const auto far = [&](MapPoint z) {
        return std::hypot(z.current - near.current, z.previous - near.previous) > 0.1L;
    };
    MapParameters map = kHenon;
    map.A2 = a2;
    const SaddleManifolds m = ComputeSaddleManifolds(map, kNearSaddle, 1, fine, {});
    for (const ManifoldBranch& u : m.branches) {
        if (u.kind != ManifoldKind::Unstable) continue;
        for (const ManifoldBranch& s : m.branches) {
            if (s.kind != ManifoldKind::Stable) continue;
            for (std::size_t i = 1; i < u.points.size(); ++i) {
                const MapPoint a = OnMap(u.points[i - 1]), b = OnMap(u.points[i]);
                if (far(a)) continue;
                for (std::size_t j = 1; j < s.points.size(); ++j) {
                    const MapPoint c = OnMap(s.points[j - 1]), d = OnMap(s.points[j]);
                    if (far(c)) continue;
                    if ((Turn(a, b, c) > 0) != (Turn(a, b, d) > 0) &&
                        (Turn(c, d, a) > 0) != (Turn(c, d, b) > 0)) {
                        return true;
                    }
                }
            }
        }
    }
    return false;
}

TEST(Tangency, BranchesKeepApartBeforeItAndCrossAfterIt) {
    const ParameterSegment segment = AlongA2(-1.42L, -1.7677925358506128L);
    const std::optional<TangencyFound> found = Find(segment, Search());
    ASSERT_TRUE(found);
    EXPECT_GT(found->p, 0.3L);
    EXPECT_LT(found->p, 0.5L);
    EXPECT_EQ(found->a2, segment.a2From + (found->p * (segment.a2To - segment.a2From)));
    EXPECT_EQ(found->saddle.period, 1u);
    // 10^-4 of the segment either side, where the gap is some 10^-4.
    const Extended da2 = 1e-4L * (segment.a2To - segment.a2From);
    const MapPoint touch{found->y, found->x};
    EXPECT_FALSE(BranchesCrossNear(found->a2 - da2, touch));
    EXPECT_TRUE(BranchesCrossNear(found->a2 + da2, touch));
    // The same p from polylines twice as fine: the gap, measured on the branches themselves,
    // decides it.
    const std::optional<TangencyFound> again = Find(segment, Search(0.005L));
    ASSERT_TRUE(again);
    EXPECT_NEAR(static_cast<double>(again->p), static_cast<double>(found->p), 1e-10);
}

TEST(Tangency, NoneWhereTheBranchesNeverCrossAndRefusedWhereTheyCrossAtTheStart) {
    EXPECT_FALSE(Find(AlongA2(-1.42L, -1.5L), Search()));
    EXPECT_TRUE(ThrowsWith<RunRefusedError>([] { Find(AlongA2(-1.7L, -1.75L), Search()); },
                                            "уже в начале отрезка"));
}

}  // namespace
}  // namespace orbitscope
