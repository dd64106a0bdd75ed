// The saddle and its eigen-directions: each cycle point's own product of the Jacobians around
// the cycle, whose eigenvectors the manifolds leave that point along.
#include "engine/Saddle.h"

#include <string>

#include "platform/Errors.h"
#include "platform/NumberText.h"

namespace orbitscope {

namespace {

// The eigenvector of `m` for the real eigenvalue `mu`: of the two rows of M − μI, the one of the
// larger entries gives it, as the other may vanish to rounding.
Direction EigenvectorOf(const CycleMatrix& m, Extended mu) {
    const Direction fromFirst{m.b, mu - m.a};
    const Direction fromSecond{mu - m.d, m.c};
    const auto norm = [](Direction v) { return std::hypot(v.current, v.previous); };
    Direction v = norm(fromFirst) >= norm(fromSecond) ? fromFirst : fromSecond;
    const Extended length = norm(v);
    if (!(length > 0)) return {1, 0};  // M = μI: every direction is one
    v = {v.current / length, v.previous / length};
    const Extended larger = std::fabs(v.current) >= std::fabs(v.previous) ? v.current : v.previous;
    return larger < 0 ? Direction{-v.current, -v.previous} : v;
}

std::string MultiplierText(const Multiplier& mu) {
    if (mu.im == 0) return FloatToStr(mu.re);
    return FloatToStr(mu.re) + (mu.im < 0 ? " − " : " + ") + FloatToStr(std::fabs(mu.im)) + "i";
}

template <int k>
Saddle SaddleOf(const MapParameters& map, MapPoint start, unsigned period) {
    MapPoint z = start;
    if (!CloseCycle<k>(map, z, period)) {
        throw RunRefusedError("Многообразия: метод Ньютона не замкнул цикл периода " +
                              std::to_string(period) + " от (" + FloatToStr(start.previous) + "; " +
                              FloatToStr(start.current) + ")");
    }
    const TrueCycle cycle = CycleThrough<k>(map, z, period);
    const auto& mu = cycle.multipliers;
    const bool saddle = mu[0].im == 0 && std::fabs(mu[0].re) > 1 + kCycleNeutral &&
                        std::fabs(mu[1].re) < 1 - kCycleNeutral;
    if (!saddle) {
        throw RunRefusedError("Многообразия: цикл периода " + std::to_string(cycle.period) +
                              " не седло, его мультипликаторы " + MultiplierText(mu[0]) + " и " +
                              MultiplierText(mu[1]));
    }
    if (cycle.period < period) CloseCycle<k>(map, z, cycle.period);
    Saddle found;
    found.period = cycle.period;
    found.multipliers = mu;
    for (unsigned i = 0; i < cycle.period; ++i) {
        const CycleRound round = AroundCycle<k>(map, z, cycle.period);
        found.points.push_back(
            {z, EigenvectorOf(round.product, mu[0].re), EigenvectorOf(round.product, mu[1].re)});
        z = StepMap<k>(map, z);
    }
    return found;
}

}  // namespace

Saddle FindSaddle(const MapParameters& map, MapPoint start, unsigned period) {
    Saddle saddle;
    WithMap(map, [&](auto equation) {
        saddle = SaddleOf<decltype(equation)::value>(map, start, period);
    });
    return saddle;
}

}  // namespace orbitscope
