// Lyapunov exponents in the plane. With Q = [q, q⊥] orthonormal, J·Q = Q'·R: r11 = |J q| is
// the growth along the tracked direction and r11·r22 = |det J|, so λ2 follows from the
// determinants without a second vector, and a Jacobian of determinant zero (an equation that
// ignores x(n-1)) gives λ2 = −∞ exactly. The tracked direction is carried unnormalised, so that
// the product of the r11 is its length: a step costs no square root and no division.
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

// A tangent vector carried through the Jacobians unnormalised, its length the growth along it.
// It is rescaled by a power of two, exactly, whenever it strays far from 1: a step's factor
// stays within 2^±12000 for any orbit below the bound, so it neither overflows nor underflows.
class TangentVector {
  public:
    TangentVector(Extended w0, Extended w1) : w0_(w0), w1_(w1) {}

    Extended W0() const { return w0_; }
    Extended W1() const { return w1_; }
    bool Zero() const { return w0_ == 0 && w1_ == 0; }
    // J·w, with J = [[dCurrent, dPrevious], [1, 0]].
    void Map(const Slopes& s) {
        const Extended w0 = Checked((s.dCurrent * w0_) + (s.dPrevious * w1_));
        w1_ = w0_;
        w0_ = w0;
        if (std::fabs(w0_) > kFar || (std::fabs(w0_) < kNear && std::fabs(w1_) < kNear)) {
            Rescale();
        }
    }
    // The logarithm of the length; none for the zero vector.
    Extended LogLength() const {
        return std::log(Length(w0_, w1_)) +
               static_cast<Extended>(exponent_) * std::log(Extended{2});
    }
    // The unit vector along the perpendicular, for a fresh start.
    TangentVector UnitPerpendicular() const {
        const Extended length = Length(w0_, w1_);
        return {-w1_ / length, w0_ / length};
    }

  private:
    void Rescale() {
        if (Zero()) return;
        int exponent = 0;
        std::frexp(std::max(std::fabs(w0_), std::fabs(w1_)), &exponent);
        w0_ = std::ldexp(w0_, -exponent);
        w1_ = std::ldexp(w1_, -exponent);
        exponent_ += exponent;
    }

    static constexpr Extended kFar = 0x1p+4096L;
    static constexpr Extended kNear = 0x1p-4096L;
    Extended w0_, w1_;
    long long exponent_ = 0;  // the vector is (w0_, w1_)·2^exponent_
};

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
    TangentVector w(1, 0);  // the tracked direction, grown by the Jacobians since it was taken
    LogOfProduct area;
    Extended growthBefore = 0;  // the logarithm of growth taken over from an earlier direction
    bool areaLost = false;
    for (std::uint64_t chunk = 0; chunk < options.length; chunk += kStepsPerStopPoll) {
        PollStop();
        const std::uint64_t end =
            std::min<std::uint64_t>(options.length, chunk + kStepsPerStopPoll);
        for (std::uint64_t n = chunk; n < end; ++n) {
            const Slopes s = SlopesAt<k>(map, z);
            TangentVector before = w;
            w.Map(s);
            if (w.Zero()) {
                // J sends the tracked direction to zero, so det J = 0. If the product so far had
                // full rank, its image now lies along J q⊥, grown by its r22 so far; otherwise it
                // is zero.
                if (areaLost || area.Lost()) return LostEverything();
                growthBefore = area.Value() - (growthBefore + before.LogLength());
                w = before.UnitPerpendicular();
                w.Map(s);
                if (w.Zero()) return LostEverything();
            }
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
    const Extended length = options.length;
    const Extended largest = growthBefore + w.LogLength();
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
