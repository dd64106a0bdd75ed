#include "engine/CycleSolver.h"

namespace orbitscope {

CycleMatrix Product(const CycleMatrix& x, const CycleMatrix& y) {
    return {Checked((x.a * y.a) + (x.b * y.c)), Checked((x.a * y.b) + (x.b * y.d)),
            Checked((x.c * y.a) + (x.d * y.c)), Checked((x.c * y.b) + (x.d * y.d))};
}

CycleMatrix JacobianTimes(const Slopes& s, const CycleMatrix& m) {
    return {Checked((s.dCurrent * m.a) + (s.dPrevious * m.c)),
            Checked((s.dCurrent * m.b) + (s.dPrevious * m.d)), m.a, m.b};
}

Extended Determinant(const CycleMatrix& m) {
    return (m.a * m.d) - (m.b * m.c);
}

bool FoldLike(const CycleMatrix& m) {
    const Extended a = m.a - 1, d = m.d - 1;
    const Extended scale =
        1 + std::max({std::fabs(a), std::fabs(d), std::fabs(m.b), std::fabs(m.c)});
    return std::fabs((a * d) - (m.b * m.c)) <= kCycleSingular * scale * scale;
}

Extended PointSize(MapPoint z) {
    return std::max<Extended>({1, std::fabs(z.current), std::fabs(z.previous)});
}

Extended PointDistance(MapPoint a, MapPoint b) {
    return std::max(std::fabs(a.current - b.current), std::fabs(a.previous - b.previous));
}

std::array<Multiplier, 2> MultipliersOf(const CycleMatrix& m) {
    const Extended half = (m.a + m.d) / 2;
    const Extended determinant = Determinant(m);
    const Extended discriminant = (half * half) - determinant;
    std::array<Multiplier, 2> mu;
    if (discriminant < 0) {
        const Extended im = std::sqrt(-discriminant);
        mu = {Multiplier{half, im}, Multiplier{half, -im}};
    } else {
        // The root of larger modulus first, without cancellation; the other from the product.
        const Extended larger = half + std::copysign(std::sqrt(discriminant), half);
        const Extended smaller = larger != 0 ? determinant / larger : 0;
        mu = {Multiplier{larger, 0}, Multiplier{smaller, 0}};
    }
    if (mu[1].Modulus() > mu[0].Modulus()) std::swap(mu[0], mu[1]);
    return mu;
}

Stability StabilityOf(const std::array<Multiplier, 2>& multipliers) {
    const Extended modulus = multipliers[0].Modulus();
    return modulus < 1 - kCycleNeutral    ? Stability::Stable
           : modulus <= 1 + kCycleNeutral ? Stability::Neutral
                                          : Stability::Unstable;
}

MapPoint NewtonStep(MapPoint z, MapPoint end, const CycleMatrix& m) {
    const Extended g0 = end.current - z.current, g1 = end.previous - z.previous;
    const Extended a = m.a - 1, d = m.d - 1;
    const Extended determinant = (a * d) - (m.b * m.c);
    if (determinant == 0) {
        const Extended nudge = std::sqrt(PointDistance(end, z));
        return {z.current + nudge, z.previous + nudge};
    }
    return {z.current - (((d * g0) - (m.b * g1)) / determinant),
            z.previous - (((a * g1) - (m.c * g0)) / determinant)};
}

}  // namespace orbitscope
