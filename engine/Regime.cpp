// Rotation numbers by weighted Birkhoff averages: the angle each step turns about the orbit's
// centre, averaged with the weight w(t) = exp(-1/(t(1-t))), which vanishes with all its
// derivatives at both ends of a stretch, so that on an invariant circle the average converges
// faster than any power of the stretch's length, while in chaos it converges as 1/√length.
#include "engine/Regime.h"

#include <cmath>
#include <numbers>
#include <vector>

#include "engine/Lyapunov.h"
#include "platform/Errors.h"
#include "platform/StopPoll.h"

namespace orbitscope {

namespace {

// The centre the orbit winds about: the mean of this many points after the transient.
constexpr unsigned kCentreSteps = 1000;
// Agreement past this is rounding: Extended's 64-bit mantissa.
constexpr Extended kMostDigits = 19;

// w(n / count), 0 at n = 0.
Extended Bump(unsigned n, unsigned count) {
    if (n == 0) return 0;
    const Extended t = static_cast<Extended>(n) / static_cast<Extended>(count);
    return std::exp(-1 / (t * (1 - t)));
}

// Stretches up to this many steps take their weights from a table kept per thread for the last
// count asked (1 MiB); longer ones compute each weight as the sum runs, so that no length a user
// types takes memory. Both give the same bits.
constexpr unsigned kMostTabledWeights = 1U << 16;

class BumpWeights {
  public:
    explicit BumpWeights(unsigned count) : count_(count) {
        if (count > kMostTabledWeights) return;
        thread_local std::vector<Extended> weights;
        if (weights.size() != count) {
            weights.resize(count);
            for (unsigned n = 0; n < count; ++n) weights[n] = Bump(n, count);
        }
        table_ = weights.data();
    }

    Extended operator[](unsigned n) const {
        return table_ != nullptr ? table_[n] : Bump(n, count_);
    }

  private:
    unsigned count_;
    const Extended* table_ = nullptr;
};

// The rotation numbers, in turns a step, of two consecutive stretches of `half` steps each
// after the transient and the centre's steps; none when the orbit diverges first.
template <int k>
std::optional<std::array<Extended, 2>> Rotations(const MapParameters& map, MapPoint z,
                                                 unsigned transient, unsigned half) {
    std::uint64_t n = 0;
    const auto step = [&] {
        PollStopAt(n++);
        z = StepMap<k>(map, z);
        return !Escaped(z);
    };
    for (unsigned i = 0; i < transient; ++i) {
        if (!step()) return std::nullopt;
    }
    Extended cx = 0, cy = 0;
    for (unsigned i = 0; i < kCentreSteps; ++i) {
        if (!step()) return std::nullopt;
        cx += z.current;
        cy += z.previous;
    }
    cx /= kCentreSteps;
    cy /= kCentreSteps;
    const BumpWeights w(half);
    std::array<Extended, 2> sums{};
    Extended total = 0;  // the weights' sum, the same over either stretch
    Extended u0 = z.current - cx, u1 = z.previous - cy;
    for (std::size_t stretch = 0; stretch < sums.size(); ++stretch) {
        Extended sum = 0;
        for (unsigned i = 0; i < half; ++i) {
            if (!step()) return std::nullopt;
            const Extended v0 = z.current - cx, v1 = z.previous - cy;
            const Extended weight = w[i];
            if (stretch == 0) total += weight;
            sum += weight * std::atan2((u0 * v1) - (u1 * v0), (u0 * v0) + (u1 * v1));
            u0 = v0;
            u1 = v1;
        }
        sums[stretch] = sum;
    }
    std::array<Extended, 2> rotation{};
    for (std::size_t stretch = 0; stretch < sums.size(); ++stretch) {
        rotation[stretch] = sums[stretch] / total / (2 * std::numbers::pi_v<Extended>);
    }
    return rotation;
}

std::optional<std::array<Extended, 2>> RotationsOf(const MapParameters& map, MapPoint start,
                                                   unsigned transient, unsigned half) {
    std::optional<std::array<Extended, 2>> rotation;
    WithMap(map, [&](auto equation) {
        try {
            rotation = Rotations<decltype(equation)::value>(map, start, transient, half);
        } catch (const FloatingPointError&) {
            rotation.reset();  // left the number range: it diverges
        }
    });
    return rotation;
}

}  // namespace

OrbitRegime FindRegime(const MapParameters& map, MapPoint start, const RegimeOptions& options) {
    if (options.length < kLeastRegimeLength) {
        throw RunRefusedError("Режим: длина двух участков должна быть не меньше " +
                              std::to_string(kLeastRegimeLength));
    }
    OrbitRegime result;
    // One look first, the budget only for an orbit that does not stretch: chaos never spends it.
    const auto cycleOrDivergence = [&](std::uint64_t budget) {
        const PeriodFound found =
            SearchTrueCycle(map, start, {options.transient, options.longest, budget});
        if (found.diverges) result.regime = Regime::Diverging;
        if (found.cycle) {
            result.regime = Regime::Cycle;
            result.period = found.cycle->period;
        }
        return found.diverges || found.cycle;
    };
    if (cycleOrDivergence(0)) return result;
    // λ1 first: it costs a third of the rotations' arctangents, and chaos needs no more.
    const LyapunovExponents exponents =
        ComputeLyapunov(map, start, {options.transient, options.length});
    if (exponents.diverges) {
        result.regime = Regime::Diverging;
        return result;
    }
    if (!exponents.largest.minusInfinity) result.largest = exponents.largest.value;
    // Chaos stretches the tangent e^50 times over the steps followed, far past the growth a
    // circle's shear gives (about the length itself) or the noise of a finite length; its
    // rotation averages agree to a couple of digits.
    const Extended stretched = 50 / static_cast<Extended>(options.length);
    if (result.largest && *result.largest > stretched) {
        result.regime = Regime::Chaotic;
        return result;
    }
    if (options.budget > 0 && cycleOrDivergence(options.budget)) {
        result.largest.reset();
        return result;
    }
    const auto rotation = RotationsOf(map, start, options.transient, options.length / 2);
    if (!rotation) {
        result.regime = Regime::Diverging;
        return result;
    }
    const Extended apart = std::fabs((*rotation)[0] - (*rotation)[1]);
    result.digits = apart == 0 ? kMostDigits : std::min(kMostDigits, -std::log10(apart));
    if (result.digits < kQuasiperiodicDigits) return result;  // unresolved
    result.regime = Regime::Quasiperiodic;
    result.rotation = std::fabs((*rotation)[1]);  // a turn either way, folded into [0; 0,5]
    return result;
}

}  // namespace orbitscope
