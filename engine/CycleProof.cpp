// The Krawczyk test on the p-cycle equations G_i(x) = F(x_i, x_{i−1}) − x_{i+1} (indices mod p):
// with X the box of radius r about the cycle x̃ and C an approximate inverse of G's Jacobian at
// x̃, K(X) = x̃ − C·G(x̃) + (I − C·J(X))·(X − x̃) inside X proves a unique zero of G in X, within
// K(X). Built with -frounding-math: the interval operations run under upward rounding.
#include "engine/CycleProof.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/CycleSolver.h"
#include "engine/IntervalEquations.h"
#include "platform/Errors.h"
#include "platform/FloatingPoint.h"
#include "platform/StopPoll.h"

namespace orbitscope {

namespace {

// The radii of the boxes tried, relative to the cycle's size: the smallest first, whose
// enclosures are the tightest; a larger one where the preconditioner's error or the rounding
// of a long cycle leaves the smaller too tight.
constexpr std::array<Extended, 4> kRadii{0x1p-52L, 0x1p-42L, 0x1p-32L, 0x1p-22L};

// A p × p matrix of Extended, by rows.
class Square {
  public:
    explicit Square(std::size_t p) : p_(p), cells_(p * p) {}
    Extended& operator()(std::size_t i, std::size_t j) { return cells_[(i * p_) + j]; }
    Extended operator()(std::size_t i, std::size_t j) const { return cells_[(i * p_) + j]; }

  private:
    std::size_t p_;
    std::vector<Extended> cells_;
};

std::size_t Before(std::size_t i, std::size_t p) {
    return (i + p - 1) % p;
}
std::size_t After(std::size_t i, std::size_t p) {
    return (i + 1) % p;
}

// G's Jacobian at the cycle: row i has dF/dx(n) in column i, dF/dx(n−1) in column i − 1 and −1
// in column i + 1, added where they fall on one (p of 1 or 2).
template <int k>
Square CycleJacobian(const MapParameters& map, std::span<const Extended> x) {
    const std::size_t p = x.size();
    Square jacobian(p);
    for (std::size_t i = 0; i < p; ++i) {
        const Slopes s = SlopesAt<k>(map, {x[i], x[Before(i, p)]});
        jacobian(i, i) += s.dCurrent;
        jacobian(i, Before(i, p)) += s.dPrevious;
        jacobian(i, After(i, p)) -= 1;
    }
    return jacobian;
}

// The inverse by Gauss–Jordan elimination with partial pivoting, in round-to-nearest: only an
// approximation is needed, the test checks it. None when a pivot vanishes.
std::optional<Square> Inverse(Square a, std::size_t p) {
    Square inverse(p);
    for (std::size_t i = 0; i < p; ++i) inverse(i, i) = 1;
    for (std::size_t column = 0; column < p; ++column) {
        PollStop();  // p² steps each, for p up to kLongestProvedCycle
        std::size_t pivot = column;
        for (std::size_t row = column + 1; row < p; ++row) {
            if (std::fabs(a(row, column)) > std::fabs(a(pivot, column))) pivot = row;
        }
        if (a(pivot, column) == 0) return std::nullopt;
        if (pivot != column) {
            for (std::size_t j = 0; j < p; ++j) {
                std::swap(a(pivot, j), a(column, j));
                std::swap(inverse(pivot, j), inverse(column, j));
            }
        }
        const Extended scale = 1 / a(column, column);
        for (std::size_t j = 0; j < p; ++j) {
            a(column, j) *= scale;
            inverse(column, j) *= scale;
        }
        for (std::size_t row = 0; row < p; ++row) {
            const Extended factor = a(row, column);
            if (row == column || factor == 0) continue;
            for (std::size_t j = 0; j < p; ++j) {
                a(row, j) -= factor * a(column, j);
                inverse(row, j) -= factor * inverse(column, j);
            }
        }
    }
    for (std::size_t i = 0; i < p; ++i) {
        for (std::size_t j = 0; j < p; ++j) Checked(inverse(i, j));
    }
    return inverse;
}

Interval CheckedInterval(const Interval& x) {
    Checked(x.lower());
    Checked(x.upper());
    return x;
}

// One row of J(X): its three entries and their columns.
struct JacobianRow {
    std::array<std::size_t, 3> columns;
    std::array<Interval, 3> values;
};

// Under upward rounding: the Krawczyk test in the box of `radius` about `x` with the
// preconditioner `c`; the enclosures K(X) when it holds. Not inlined: the compiler may move
// arithmetic across the change of rounding mode, but not a call that takes memory.
template <int k>
[[gnu::noinline]] std::optional<std::vector<Interval>> Krawczyk(const MapParameters& map,
                                                                std::span<const Extended> x,
                                                                const Square& c, Extended radius) {
    constexpr IntervalEquation equation = kIntervalEquations[k];
    const std::size_t p = x.size();
    const Interval a1(map.A1), a2(map.A2), coefficient(map.coefficient);
    const Interval spread(-radius, radius);
    std::vector<Interval> box(p), residual(p);
    for (std::size_t i = 0; i < p; ++i) box[i] = CheckedInterval(Interval(x[i]) + spread);
    std::vector<JacobianRow> rows(p);
    for (std::size_t i = 0; i < p; ++i) {
        const std::size_t before = Before(i, p), after = After(i, p);
        residual[i] = CheckedInterval(
            equation.next(a1, a2, coefficient, Interval(x[before]), Interval(x[i])) -
            Interval(x[after]));
        const SlopesIn<Interval> s = equation.slopes(a1, a2, coefficient, box[before], box[i]);
        rows[i] = {{i, before, after},
                   {CheckedInterval(s.dCurrent), CheckedInterval(s.dPrevious), Interval(-1)}};
    }
    std::vector<Interval> enclosures(p);
    std::vector<Interval> product(p);  // row k of C·J(X)
    for (std::size_t row = 0; row < p; ++row) {
        Interval step(0);
        std::fill(product.begin(), product.end(), Interval(0));
        for (std::size_t i = 0; i < p; ++i) {
            const Extended ci = c(row, i);
            if (ci == 0) continue;
            step += ci * residual[i];
            for (std::size_t e = 0; e < 3; ++e)
                product[rows[i].columns[e]] += ci * rows[i].values[e];
        }
        // (I − C·J(X))·(X − x̃) lies within ± the sum of its entries' moduli times r, rounded up.
        Extended spreadOfRow = 0;
        for (std::size_t j = 0; j < p; ++j) {
            const Interval entry = (j == row ? Interval(1) : Interval(0)) - product[j];
            spreadOfRow += Magnitude(entry) * radius;
        }
        Checked(spreadOfRow);
        const Interval image =
            CheckedInterval((Interval(x[row]) - step) + Interval(-spreadOfRow, spreadOfRow));
        if (!(image.lower() > box[row].lower() && image.upper() < box[row].upper())) {
            return std::nullopt;
        }
        enclosures[row] = image;
    }
    return enclosures;
}

// The least divisor d < p after which no point's enclosure is proved apart from that of the
// point d steps on, or p when each divisor has such a pair.
unsigned UnprovedShorterPeriod(const std::vector<Interval>& points) {
    const std::size_t p = points.size();
    for (std::size_t d = 1; d < p; ++d) {
        if (p % d != 0) continue;
        bool apart = false;
        for (std::size_t i = 0; i < p && !apart; ++i) {
            const Interval& a = points[i];
            const Interval& b = points[(i + d) % p];
            apart = a.upper() < b.lower() || b.upper() < a.lower();
        }
        if (!apart) return static_cast<unsigned>(d);
    }
    return static_cast<unsigned>(p);
}

// Under upward rounding: the product of the Jacobians along the enclosed cycle decides the
// multipliers through its trace t and determinant d (the product of the steps' determinants,
// tighter than the product's own). Both inside the unit circle iff |d| < 1 and |t| < 1 + d;
// both outside iff |d| > 1 and |t| < |1 + d|; one each side iff |t| > |1 + d|.
struct EnclosedStability {
    ProvedStability stability = ProvedStability::None;
    bool wide = false;  // the trace's or the determinant's enclosure wider than kWideProduct
};

template <int k>
[[gnu::noinline]] EnclosedStability StabilityOfEnclosed(const MapParameters& map,
                                                        const std::vector<Interval>& x) {
    constexpr IntervalEquation equation = kIntervalEquations[k];
    const std::size_t p = x.size();
    const Interval a1(map.A1), a2(map.A2), coefficient(map.coefficient);
    Interval m11(1), m12(0), m21(0), m22(1), determinant(1);
    for (std::size_t i = 0; i < p; ++i) {
        const SlopesIn<Interval> s = equation.slopes(a1, a2, coefficient, x[Before(i, p)], x[i]);
        const Interval n11 = (s.dCurrent * m11) + (s.dPrevious * m21);
        const Interval n12 = (s.dCurrent * m12) + (s.dPrevious * m22);
        m21 = m11;
        m22 = m12;
        m11 = CheckedInterval(n11);
        m12 = CheckedInterval(n12);
        determinant = CheckedInterval(determinant * -s.dPrevious);
    }
    const Interval trace = m11 + m22;
    const Extended traceModulus = Magnitude(trace);
    const Interval onePlus = Interval(1) + determinant;
    const Extended onePlusLeast =
        onePlus.lower() > 0 ? onePlus.lower() : (onePlus.upper() < 0 ? -onePlus.upper() : 0);
    const Extended traceLeast =
        trace.lower() > 0 ? trace.lower() : (trace.upper() < 0 ? -trace.upper() : 0);
    const bool wide = (trace.upper() - trace.lower()) > kWideProduct ||
                      (determinant.upper() - determinant.lower()) > kWideProduct;
    if (Magnitude(determinant) < 1 && traceModulus < onePlus.lower()) {
        return {ProvedStability::Attracting, wide};
    }
    if (traceLeast > Magnitude(onePlus)) return {ProvedStability::Saddle, wide};
    const Extended determinantLeast = determinant.lower() > 0
                                          ? determinant.lower()
                                          : (determinant.upper() < 0 ? -determinant.upper() : 0);
    if (determinantLeast > 1 && traceModulus < onePlusLeast) {
        return {ProvedStability::Repelling, wide};
    }
    return {ProvedStability::None, wide};
}

std::vector<Enclosure> EnclosuresOf(const std::vector<Interval>& x) {
    std::vector<Enclosure> enclosures;
    enclosures.reserve(x.size());
    for (const Interval& point : x) enclosures.push_back({point.lower(), point.upper()});
    return enclosures;
}

void RequireProvable(std::span<const Extended> points) {
    if (!points.empty() && points.size() <= kLongestProvedCycle) return;
    throw RunRefusedError("Доказательство цикла: период должен быть от 1 до " +
                          std::to_string(kLongestProvedCycle) + ", а задан " +
                          std::to_string(points.size()));
}

template <int k>
CycleProof Prove(const MapParameters& map, std::span<const Extended> x) {
    CycleProof proof;
    proof.claimed = static_cast<unsigned>(x.size());
    const std::optional<Square> c = Inverse(CycleJacobian<k>(map, x), x.size());
    if (!c) {
        proof.gap = ProofGap::Singular;
        return proof;
    }
    Extended size = 1;
    for (const Extended point : x) size = std::max(size, std::fabs(point));
    UpwardRounding upward;
    for (const Extended relative : kRadii) {
        const Extended radius = relative * size;
        const std::optional<std::vector<Interval>> enclosed = Krawczyk<k>(map, x, *c, radius);
        if (!enclosed) continue;
        proof.centre = x.front();
        proof.radius = radius;
        proof.points = EnclosuresOf(*enclosed);
        const unsigned least = UnprovedShorterPeriod(*enclosed);
        if (least < x.size()) {
            proof.gap = ProofGap::ShorterPeriod;
            proof.shorter = least;
            return proof;
        }
        proof.period = least;
        const EnclosedStability enclosedStability = StabilityOfEnclosed<k>(map, *enclosed);
        proof.stability = enclosedStability.stability;
        if (proof.stability == ProvedStability::None) {
            proof.gap = enclosedStability.wide ? ProofGap::WideProduct : ProofGap::NearCircle;
        }
        return proof;
    }
    proof.gap = ProofGap::NotContracted;
    return proof;
}

}  // namespace

// Neither entry is inlined into a caller, should a link ever optimise across files: no arithmetic
// of the caller's can then be moved in among the proof's changes of rounding mode.
[[gnu::noinline]] CycleProof ProveCycle(const MapParameters& map,
                                        std::span<const Extended> points) {
    RequireProvable(points);
    CycleProof proof;
    WithMap(map, [&](auto equation) { proof = Prove<decltype(equation)::value>(map, points); });
    return proof;
}

[[gnu::noinline]] std::optional<std::vector<Enclosure>> KrawczykEnclosures(
    const MapParameters& map, std::span<const Extended> centre, Extended radius) {
    RequireProvable(centre);
    std::optional<std::vector<Enclosure>> enclosures;
    WithMap(map, [&](auto equation) {
        constexpr int k = decltype(equation)::value;
        const std::optional<Square> c = Inverse(CycleJacobian<k>(map, centre), centre.size());
        if (!c) return;
        UpwardRounding upward;
        if (auto enclosed = Krawczyk<k>(map, centre, *c, radius)) {
            enclosures = EnclosuresOf(*enclosed);
        }
    });
    return enclosures;
}

}  // namespace orbitscope
