// The true period: the orbit's end, compared with itself p steps back, proposes p and a point;
// Newton's method on F^p(z) - z, with the product of the Jacobians along the cycle as its
// derivative, refines the point to the precision of Extended.
#include "engine/TrueCycle.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <string>

#include "platform/Errors.h"
#include "platform/StopPoll.h"

namespace orbitscope {

namespace {

// The orbit's end repeats with period p when every coordinate of its last p points lies this
// close, relative to the orbit's size, to the point p steps before.
constexpr Extended kRepeats = 1e-6L;
// A refined cycle closes to about Extended's precision: Newton's method has closed it at this.
constexpr Extended kCloses = 0x1p-56L;
constexpr int kNewtonSteps = 40;
// A refined cycle of period p is one of period d when every one of its points comes back this
// close after d steps. The rounding of those steps, grown along the cycle, leaves some 10^-14
// (about a thousand times the precision Newton's method closes to); the two halves of a cycle
// just after a doubling pass within 10^-7 at some points but stay 10^-5 apart at others.
constexpr Extended kClosesSooner = 1e-10L;
// A multiplier this close to the unit circle is on it: the product along a cycle of up to
// kMostTruePeriod steps keeps its rounding some 10^5 times below this.
constexpr Extended kNeutral = 1e-12L;

struct Matrix {
    Extended a = 1, b = 0, c = 0, d = 1;  // [[a, b], [c, d]]
};

// J·M with J = [[s.dCurrent, s.dPrevious], [1, 0]].
Matrix Times(const Slopes& s, const Matrix& m) {
    return {Checked((s.dCurrent * m.a) + (s.dPrevious * m.c)),
            Checked((s.dCurrent * m.b) + (s.dPrevious * m.d)), m.a, m.b};
}

Extended Size(MapPoint z) {
    return std::max<Extended>({1, std::fabs(z.current), std::fabs(z.previous)});
}

Extended Distance(MapPoint a, MapPoint b) {
    return std::max(std::fabs(a.current - b.current), std::fabs(a.previous - b.previous));
}

// F^p(z) and the product of the Jacobians along the way.
template <int k>
MapPoint Around(const MapParameters& map, MapPoint z, unsigned p, Matrix& product) {
    product = {};
    for (unsigned i = 0; i < p; ++i) {
        product = Times(SlopesAt<k>(map, z), product);
        z = StepMap<k>(map, z);
    }
    return z;
}

std::array<Multiplier, 2> EigenvaluesOf(const Matrix& m) {
    const Extended half = (m.a + m.d) / 2;
    const Extended determinant = (m.a * m.d) - (m.b * m.c);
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

// Newton's method on G(z) = F^p(z) - z; true when it closes the cycle. Once closed it goes on
// while the residual still falls, so that the point, and the multipliers taken along the cycle
// from it, hold to Extended's last bits however near the orbit's end was.
template <int k>
bool Refine(const MapParameters& map, MapPoint& z, unsigned p) {
    bool closed = false;
    MapPoint best = z;
    Extended bestResidual = 0;
    for (int step = 0; step < kNewtonSteps; ++step) {
        Matrix m;
        const MapPoint image = Around<k>(map, z, p, m);
        const Extended g0 = image.current - z.current, g1 = image.previous - z.previous;
        const Extended residual = std::max(std::fabs(g0), std::fabs(g1));
        if (closed && residual >= bestResidual) break;  // the rounding is reached
        best = z;
        bestResidual = residual;
        closed = closed || residual <= kCloses * Size(z);
        if (residual == 0) break;
        // (M - I) dz = -G
        const Extended a = m.a - 1, d = m.d - 1;
        const Extended determinant = (a * d) - (m.b * m.c);
        if (determinant == 0) break;
        z.current -= ((d * g0) - (m.b * g1)) / determinant;
        z.previous -= ((a * g1) - (m.c * g0)) / determinant;
        if (Escaped(z)) break;
    }
    z = best;
    return closed;
}

// Newton's method may settle on a cycle of a period d that divides p; `around` goes round the
// refined cycle twice.
bool ClosesSooner(const std::vector<MapPoint>& around, unsigned p, unsigned d) {
    for (unsigned i = 0; i < p; ++i) {
        if (Distance(around[i + d], around[i]) > kClosesSooner * Size(around[i])) return false;
    }
    return true;
}

// The cycle of period p the orbit's end proposes, refined and reduced to its least period; none
// when Newton's method does not settle on a cycle near the end.
template <int k>
std::optional<TrueCycle> CycleNear(const MapParameters& map, MapPoint end, unsigned p) {
    MapPoint point = end;
    if (!Refine<k>(map, point, p)) return std::nullopt;
    // The orbit must end near the cycle it proposed.
    if (Distance(point, end) > kRepeats * Size(point)) return std::nullopt;
    std::vector<MapPoint> around{point};
    for (unsigned i = 1; i < 2 * p; ++i) around.push_back(StepMap<k>(map, around.back()));
    unsigned least = p;
    for (unsigned d = 1; d < p && least == p; ++d) {
        if (p % d == 0 && ClosesSooner(around, p, d)) least = d;
    }
    // Refined at a multiple of its period, where F^p - I may be ill conditioned (the logistic
    // 12-cycle at r = 3,849 has the multiplier 0,895 at 24), the point is off by some hundred
    // times Extended's rounding, and the multipliers with it; at its least period they hold.
    if (least < p) Refine<k>(map, point, least);
    TrueCycle cycle;
    cycle.period = least;
    Matrix product;
    for (unsigned i = 0; i < least; ++i) {
        cycle.points.push_back(point.current);
        product = Times(SlopesAt<k>(map, point), product);
        point = StepMap<k>(map, point);
    }
    cycle.multipliers = EigenvaluesOf(product);
    const Extended modulus = cycle.multipliers[0].Modulus();
    cycle.stability = modulus < 1 - kNeutral    ? Stability::Stable
                      : modulus <= 1 + kNeutral ? Stability::Neutral
                                                : Stability::Unstable;
    return cycle;
}

// The orbit's last 2 * longest + 1 points, in a ring whose size is a power of two.
class OrbitEnd {
  public:
    explicit OrbitEnd(unsigned longest) : points_(std::bit_ceil(2 * std::size_t{longest} + 1)) {}

    void Add(MapPoint z) { points_[++newest_ & (points_.size() - 1)] = z; }
    // The point `back` steps before the newest.
    const MapPoint& Back(std::uint64_t back) const {
        return points_[(newest_ - back) & (points_.size() - 1)];
    }
    // The least p <= longest with which the end repeats; 0 for none.
    unsigned Period(unsigned longest) const {
        for (unsigned p = 1; p <= longest; ++p) {
            bool repeats = true;
            for (unsigned j = 0; j < p && repeats; ++j) {
                const MapPoint& now = Back(j);
                repeats = Distance(now, Back(j + p)) <= kRepeats * Size(now);
            }
            if (repeats) return p;
        }
        return 0;
    }

  private:
    std::vector<MapPoint> points_;
    std::uint64_t newest_ = 0;
};

// Newton's method may leave the number range on the way to a cycle: then there is none.
template <int k>
std::optional<TrueCycle> CycleNearOrNone(const MapParameters& map, MapPoint end, unsigned p) {
    try {
        return CycleNear<k>(map, end, p);
    } catch (const FloatingPointError&) {
        return std::nullopt;
    }
}

template <int k>
PeriodFound Search(const MapParameters& map, MapPoint z, const PeriodSearch& search) {
    PeriodFound found;
    const std::uint64_t longest = search.longest;
    const std::uint64_t last = std::max(search.budget, 2 * longest);
    OrbitEnd end(search.longest);
    // An orbit that leaves the number range diverges as one that leaves the bound does.
    const auto step = [&] {
        try {
            z = StepMap<k>(map, z);
        } catch (const FloatingPointError&) {
            found.diverges = true;
            return false;
        }
        found.diverges = Escaped(z);
        return !found.diverges;
    };
    for (unsigned n = 0; n < search.transient; ++n) {
        PollStopAt(n);
        if (!step()) return found;
    }
    end.Add(z);
    // An orbit still approaching its cycle may repeat before it ends near the cycle: each time
    // the cycle it proposes is not near, or unstable, the next look waits twice as long, so that an
    // orbit that never closes costs a few refinements, not one a look.
    std::uint64_t wait = longest;
    for (std::uint64_t look = 2 * longest;; look = std::min(look + wait, last)) {
        while (found.steps < look) {
            PollStopAt(found.steps);
            ++found.steps;
            if (!step()) return found;
            end.Add(z);
        }
        if (const unsigned p = end.Period(search.longest); p != 0) {
            std::optional<TrueCycle> cycle = CycleNearOrNone<k>(map, end.Back(0), p);
            if (cycle && cycle->stability != Stability::Unstable) {
                found.cycle = std::move(cycle);
                found.unstable.reset();
                return found;
            }
            // An unstable cycle is one the orbit passes, as a chaotic orbit passes many.
            if (cycle) found.unstable = std::move(cycle);
            wait *= 2;
        }
        if (look == last) return found;
    }
}

}  // namespace

void RequireLongestPeriod(unsigned longest) {
    if (longest >= 1 && longest <= kMostTruePeriod) return;
    throw RunRefusedError("Истинный период: наибольший период должен быть от 1 до " +
                          std::to_string(kMostTruePeriod) + ", а задан " + std::to_string(longest));
}

PeriodFound SearchTrueCycle(const MapParameters& map, MapPoint start, const PeriodSearch& search) {
    RequireLongestPeriod(search.longest);
    PeriodFound found;
    WithMap(map,
            [&](auto equation) { found = Search<decltype(equation)::value>(map, start, search); });
    return found;
}

std::optional<TrueCycle> FindTrueCycle(const MapParameters& map, MapPoint start,
                                       unsigned transient) {
    return SearchTrueCycle(map, start, {transient, kLongestTruePeriod, 0}).cycle;
}

}  // namespace orbitscope
