// A real of 256 bits (MPFR, rounded to nearest) with the operators the equations' templates use,
// so that a formula is evaluated far beyond Extended; and a cycle closed in it by Newton's method.
#pragma once

#include <mpfr.h>

#include <cmath>
#include <span>
#include <vector>

#include "engine/Equations.h"

namespace orbitscope::testing {

class Precise {
  public:
    static constexpr mpfr_prec_t kBits = 256;

    Precise() : Precise(0.0L) {}
    Precise(long double value) {  // NOLINT: widened as Extended widens to it, exactly
        mpfr_init2(v_, kBits);
        mpfr_set_ld(v_, value, MPFR_RNDN);
    }
    Precise(int value) : Precise(static_cast<long double>(value)) {}
    Precise(const Precise& other) {
        mpfr_init2(v_, kBits);
        mpfr_set(v_, other.v_, MPFR_RNDN);
    }
    Precise& operator=(const Precise& other) {
        mpfr_set(v_, other.v_, MPFR_RNDN);
        return *this;
    }
    ~Precise() { mpfr_clear(v_); }

    friend Precise operator+(const Precise& a, const Precise& b) {
        Precise r;
        mpfr_add(r.v_, a.v_, b.v_, MPFR_RNDN);
        return r;
    }
    friend Precise operator-(const Precise& a, const Precise& b) {
        Precise r;
        mpfr_sub(r.v_, a.v_, b.v_, MPFR_RNDN);
        return r;
    }
    friend Precise operator*(const Precise& a, const Precise& b) {
        Precise r;
        mpfr_mul(r.v_, a.v_, b.v_, MPFR_RNDN);
        return r;
    }
    friend Precise operator/(const Precise& a, const Precise& b) {
        Precise r;
        mpfr_div(r.v_, a.v_, b.v_, MPFR_RNDN);
        return r;
    }
    Precise operator-() const { return Precise(0) - *this; }

    // The Extended nearest below, or above, this value.
    long double Down() const { return mpfr_get_ld(v_, MPFR_RNDD); }
    long double Up() const { return mpfr_get_ld(v_, MPFR_RNDU); }
    long double Nearest() const { return mpfr_get_ld(v_, MPFR_RNDN); }
    // Whether the value lies in [lower, upper], compared exactly.
    bool Within(long double lower, long double upper) const {
        return mpfr_cmp_ld(v_, lower) >= 0 && mpfr_cmp_ld(v_, upper) <= 0;
    }

  private:
    mpfr_t v_;
};

// Equation k's map and slopes in Precise.
struct PreciseEquation {
    Precise (*next)(Precise, Precise, Precise, Precise, Precise);
    SlopesIn<Precise> (*slopes)(Precise, Precise, Precise, Precise, Precise);
};
inline const std::array<PreciseEquation, kEquationCount> kPreciseEquations{{
    {TestEquation<Precise>, TestEquationSlopes<Precise>},
    {ControlEquation1<Precise>, ControlEquation1Slopes<Precise>},
    {ControlEquation2<Precise>, ControlEquation2Slopes<Precise>},
    {ControlEquation3<Precise>, ControlEquation3Slopes<Precise>},
}};

// A cycle in Precise: its points, and the trace and determinant of its Jacobian product.
struct PreciseCycle {
    std::vector<Precise> points;
    Precise trace;
    Precise determinant;
};

// Newton's method on F^p(z) = z in Precise from the cycle's Extended points (x(0), …, x(p−1)),
// with z = (x(0), x(p−1)); a few steps take Extended's 10^-19 past 10^-70.
inline PreciseCycle ClosePrecisely(int equation, long double a1, long double a2,
                                   long double coefficient, std::span<const long double> x) {
    const PreciseEquation& f = kPreciseEquations[equation];
    const Precise A1(a1), A2(a2), c(coefficient);
    const std::size_t p = x.size();
    Precise current(x[0]), previous(x[p - 1]);
    PreciseCycle cycle;
    for (int step = 0; step < 8; ++step) {
        Precise z0 = current, z1 = previous;
        Precise m11(1), m12(0), m21(0), m22(1), det(1);
        cycle.points.clear();
        for (std::size_t i = 0; i < p; ++i) {
            cycle.points.push_back(z0);
            const SlopesIn<Precise> s = f.slopes(A1, A2, c, z1, z0);
            const Precise n11 = (s.dCurrent * m11) + (s.dPrevious * m21);
            const Precise n12 = (s.dCurrent * m12) + (s.dPrevious * m22);
            m21 = m11;
            m22 = m12;
            m11 = n11;
            m12 = n12;
            det = det * -s.dPrevious;
            const Precise next = f.next(A1, A2, c, z1, z0);
            z1 = z0;
            z0 = next;
        }
        cycle.trace = m11 + m22;
        cycle.determinant = det;
        // (M − I) dz = −(F^p(z) − z)
        const Precise g0 = z0 - current, g1 = z1 - previous;
        const Precise a = m11 - Precise(1), d = m22 - Precise(1);
        const Precise determinant = (a * d) - (m12 * m21);
        current = current - (((d * g0) - (m12 * g1)) / determinant);
        previous = previous - (((a * g1) - (m21 * g0)) / determinant);
    }
    return cycle;
}

}  // namespace orbitscope::testing
