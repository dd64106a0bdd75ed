// Lyapunov exponents in the plane. With Q = [q, q⊥] orthonormal, J·Q = Q'·R: r11 = |J q| is
// the growth along the tracked direction and r11·r22 = |det J|, so λ2 follows from the
// determinants without a second vector, and a Jacobian of determinant zero (an equation that
// ignores x(n-1)) gives λ2 = −∞ exactly.
#include "engine/Lyapunov.h"

#include <algorithm>
#include <cmath>

#include "platform/StopPoll.h"

namespace orbitscope {

namespace {

// The logarithm of a long product, formed by multiplying: a logarithm at every step would cost
// more than the rest of the step. The product is rescaled by a power of two, exactly, whenever
// it strays far from 1; factors stay within 2^±12000 for any orbit below the bound.
class LogOfProduct {
  public:
    void Times(Extended factor) {
        product_ *= factor;
        if (product_ > kFar || product_ < 1 / kFar) {
            int exponent = 0;
            product_ = std::frexp(product_, &exponent);
            exponent_ += exponent;
        }
    }
    // A product that underflowed to zero: its logarithm is -∞.
    bool Lost() const { return product_ == 0; }
    Extended Value() const {
        return std::log(product_) + static_cast<Extended>(exponent_) * std::log(Extended{2});
    }

  private:
    static constexpr Extended kFar = 0x1p+4096L;
    Extended product_ = 1;
    long long exponent_ = 0;
};

// |(a, b)| without the cost of hypot where the squares cannot overflow.
Extended Length(Extended a, Extended b) {
    if (std::fabs(a) < 0x1p+8000L && std::fabs(b) < 0x1p+8000L) return std::sqrt((a * a) + (b * b));
    return std::hypot(a, b);
}

// The product of the Jacobians is zero: every direction is lost.
LyapunovExponents LostEverything() {
    LyapunovExponents result;
    result.largest.minusInfinity = result.smallest.minusInfinity = true;
    return result;
}

template <int k>
LyapunovExponents Follow(const MapParameters& map, MapPoint z, const LyapunovOptions& options) {
    for (unsigned n = 0; n < options.transient; ++n) {
        PollStopAt(n);
        z = StepMap<k>(map, z);
        if (Escaped(z)) return {true, {}, {}};
    }
    Extended q0 = 1, q1 = 0;  // the tracked direction, a unit vector
    LogOfProduct growth, area;
    Extended growthBefore = 0;  // the logarithm of growth taken over from an earlier direction
    bool areaLost = false;
    for (std::uint64_t chunk = 0; chunk < options.length; chunk += kStepsPerStopPoll) {
        PollStop();
        const std::uint64_t end =
            std::min<std::uint64_t>(options.length, chunk + kStepsPerStopPoll);
        for (std::uint64_t n = chunk; n < end; ++n) {
            const Slopes s = SlopesAt<k>(map, z);
            Extended w0 = Checked((s.dCurrent * q0) + (s.dPrevious * q1));
            Extended w1 = q0;
            Extended r11 = Length(w0, w1);
            if (r11 == 0) {
                // J sends the tracked direction to zero, so det J = 0. If the product so far had
                // full rank, its image now lies along J q⊥, grown by its r22 so far; otherwise it
                // is zero.
                if (areaLost || area.Lost()) return LostEverything();
                const Extended p0 = -q1, p1 = q0;
                w0 = Checked((s.dCurrent * p0) + (s.dPrevious * p1));
                w1 = p0;
                r11 = Length(w0, w1);
                if (r11 == 0) return LostEverything();
                growthBefore = area.Value() - (growthBefore + growth.Value());
                growth = {};
            }
            growth.Times(r11);
            const Extended inverse = 1 / r11;
            q0 = w0 * inverse;
            q1 = w1 * inverse;
            const Extended determinant = std::fabs(s.dPrevious);
            if (determinant == 0) {
                areaLost = true;
            } else {
                area.Times(determinant);
            }
            z = StepMap<k>(map, z);
            if (Escaped(z)) return {true, {}, {}};
        }
    }
    LyapunovExponents result;
    if (growth.Lost()) return LostEverything();
    const Extended length = options.length;
    const Extended largest = growthBefore + growth.Value();
    result.largest.value = largest / length;
    if (areaLost || area.Lost()) {
        result.smallest.minusInfinity = true;
    } else {
        result.smallest.value = (area.Value() - largest) / length;
    }
    return result;
}

}  // namespace

LyapunovExponents ComputeLyapunov(const MapParameters& map, MapPoint start,
                                  const LyapunovOptions& options) {
    if (options.length == 0) {
        throw RunRefusedError("Показатель Ляпунова: длина участка должна быть больше нуля");
    }
    LyapunovExponents result;
    WithMap(map, [&](auto equation) {
        try {
            result = Follow<decltype(equation)::value>(map, start, options);
        } catch (const FloatingPointError&) {
            result = {true, {}, {}};  // left the number range: it diverges
        }
    });
    return result;
}

}  // namespace orbitscope
