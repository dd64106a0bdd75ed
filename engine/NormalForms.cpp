// The normal-form coefficients of maps (Kuznetsov, Elements of Applied Bifurcation Theory,
// §5.4 and §9.2) in complex Extended arithmetic.
#include "engine/NormalForms.h"

#include <algorithm>
#include <cmath>
#include <complex>

#include "platform/FloatingPoint.h"

namespace orbitscope {

namespace {

using Vector = ComplexVector;

// Gives the matrix as [row][column] so that ComposeStep can run loops over it: entry [i][j] is
// dG_i/dz_j.
std::array<std::array<Extended, 2>, 2> Rows(const CycleMatrix& m) {
    return {{{m.a, m.b}, {m.c, m.d}}};
}

// The second derivatives applied to two directions. Nothing is conjugated or divided here: callers
// pass the conjugate vector themselves and supply the 1/2 of the Taylor term.
Vector B(const CycleJet& jet, const Vector& u, const Vector& v) {
    Vector out{};
    for (int i = 0; i < 2; ++i) {
        for (int j = 0; j < 2; ++j) {
            for (int l = 0; l < 2; ++l) out[i] += jet.second[i][j][l] * u[j] * v[l];
        }
    }
    return out;
}

// The third derivatives applied to three directions, on the same terms as B, so the 1/6 is the
// caller's.
Vector C(const CycleJet& jet, const Vector& u, const Vector& v, const Vector& w) {
    Vector out{};
    for (int i = 0; i < 2; ++i) {
        for (int j = 0; j < 2; ++j) {
            for (int l = 0; l < 2; ++l) {
                for (int n = 0; n < 2; ++n) out[i] += jet.third[i][j][l][n] * u[j] * v[l] * w[n];
            }
        }
    }
    return out;
}

// <p, v> = conj(p) · v.
Complex Dot(const Vector& p, const Vector& v) {
    return (std::conj(p[0]) * v[0]) + (std::conj(p[1]) * v[1]);
}

// (zI − M)^(-1) v.
Vector SolveShifted(const CycleMatrix& m, Complex z, const Vector& v) {
    // a to d are the entries of zI − M, with the signs of the off-diagonal ones already turned;
    // the result is the adjugate times v over the determinant.
    const Complex a = z - m.a, b = -m.b, c = -m.c, d = z - m.d;
    const Complex det = (a * d) - (b * c);
    // The determinant is zero when z is an eigenvalue of M, and then no unique solution exists.
    if (det == Complex{0}) throw FloatingPointError("division by zero");
    return {((d * v[0]) - (b * v[1])) / det, ((a * v[1]) - (c * v[0])) / det};
}

// A null vector of M − μI, of unit length: of the two a 2 × 2 matrix's rows give, the longer.
Vector NullVector(const CycleMatrix& m, Complex mu) {
    // The first row asks (a − μ)x + by = 0, which (b, μ − a) solves; the second is solved by (μ −
    // d, c) in the same way. μ is taken to be an eigenvalue without a test: for another value the
    // vector solves just the row it came from.
    const Vector fromFirst{Complex{m.b}, mu - m.a};
    const Vector fromSecond{mu - m.d, Complex{m.c}};
    const Extended first = std::norm(fromFirst[0]) + std::norm(fromFirst[1]);
    const Extended second = std::norm(fromSecond[0]) + std::norm(fromSecond[1]);
    // One row may vanish and give no direction. For M = diag(1, 2) and μ = 1 the first gives (0,
    // 0) and the second (−1, 0).
    const Vector& v = first >= second ? fromFirst : fromSecond;
    const Extended length = std::sqrt(std::max(first, second));
    // Both rows vanish when M = μI: every vector is then an eigenvector and none is singled out.
    if (length == 0) throw FloatingPointError("invalid operation");
    return {v[0] / length, v[1] / length};
}

CycleMatrix Transposed(const CycleMatrix& m) {
    return {m.a, m.c, m.b, m.d};
}

// q with M q = μ q, |q| = 1, and p with Mᵀ p = conj(μ) p, <p, q> = 1.
struct Eigenvectors {
    Vector q, p;
};

Eigenvectors EigenvectorsOf(const CycleMatrix& m, Complex mu) {
    Eigenvectors e{EigenvectorOf(m, mu), NullVector(Transposed(m), std::conj(mu))};
    // Dividing p by conj(s) makes <p, q> = s / s = 1, since Dot conjugates p. s is zero for a
    // double multiplier with a single eigenvector: M with rows (1, 1) and (0, 1) gives q = (1, 0)
    // and p = (0, 1).
    const Complex s = Dot(e.p, e.q);
    if (s == Complex{0}) throw FloatingPointError("division by zero");
    for (Complex& x : e.p) x /= std::conj(s);
    return e;
}

Extended CheckedReal(Complex z) {
    return Checked(z.real());
}

}  // namespace

ComplexVector EigenvectorOf(const CycleMatrix& m, Complex mu) {
    return NullVector(m, mu);
}

Complex RotationOf(const CycleMatrix& m) {
    // Rounding can carry half the trace just past ±1, and the root below would then be of a
    // negative number. The determinant is not looked at: it is taken as 1. A trace of −1 gives
    // cosine −0.5 and sine about 0.866, a turn of 120°.
    const Extended cosine = std::clamp<Extended>((m.a + m.d) / 2, -1, 1);
    return {cosine, std::sqrt(1 - (cosine * cosine))};
}

void ComposeStep(CycleJet& jet, const Slopes& s, const Sensitivities& q,
                 const ThirdDerivatives& t) {
    const auto a = Rows(jet.jacobian);
    const std::array<std::array<Extended, 2>, 2> h{
        {{q.byCurrent.dCurrent, q.byCurrent.dPrevious},
         {q.byPrevious.dCurrent, q.byPrevious.dPrevious}}};
    // Mixed partials do not depend on the order, so four values fill the eight entries: the number
    // of indices equal to 1 is the number of derivatives by x(n-1).
    const Extended t3[2][2][2] = {
        {{t.byCurrent3, t.byCurrent2Previous}, {t.byCurrent2Previous, t.byCurrentPrevious2}},
        {{t.byCurrent2Previous, t.byCurrentPrevious2}, {t.byCurrentPrevious2, t.byPrevious3}}};
    // A quadratic F, as every equation of the table is, adds no term of its own third order.
    const bool cubicF = t.byCurrent3 != 0 || t.byCurrent2Previous != 0 ||
                        t.byCurrentPrevious2 != 0 || t.byPrevious3 != 0;
    // Tests the derivatives of dF/dx(n-1) at this step's point; once false the flag stays false.
    // byCurrent3 is left out because it does not bear on dF/dx(n-1): x(n)³ − 0.3 x(n-1) keeps the
    // flag, x(n) x(n-1) clears it.
    jet.constantDeterminant = jet.constantDeterminant && h[0][1] == 0 && h[1][1] == 0 &&
                              t.byCurrent2Previous == 0 && t.byCurrentPrevious2 == 0 &&
                              t.byPrevious3 == 0;
    // The new first row is F of the old iterate; the second is the old first row.
    const auto& b = jet.second;
    // b and c refer into the jet, so the new rows are gathered in locals and the jet stays whole
    // until the loops end.
    const auto& c = jet.third;
    std::array<std::array<Extended, 2>, 2> second{};
    std::array<std::array<std::array<Extended, 2>, 2>, 2> third{};
    for (int j = 0; j < 2; ++j) {
        for (int l = 0; l < 2; ++l) {
            // Second order: the slopes of F times the old second derivatives, plus F's second
            // derivatives applied to two old first derivatives.
            Extended sum = (s.dCurrent * b[0][j][l]) + (s.dPrevious * b[1][j][l]);
            for (int u = 0; u < 2; ++u) {
                for (int v = 0; v < 2; ++v) sum += (h[u][v] * a[u][j]) * a[v][l];
            }
            second[j][l] = Checked(sum);
            for (int n = 0; n < 2; ++n) {
                Extended cubic = (s.dCurrent * c[0][j][l][n]) + (s.dPrevious * c[1][j][l][n]);
                for (int u = 0; u < 2; ++u) {
                    for (int v = 0; v < 2; ++v) {
                        // Three terms, since each of j, l and n in turn is the one differentiated
                        // alone while the other two share a second derivative.
                        cubic += h[u][v] * (((b[u][j][l] * a[v][n]) + (b[u][j][n] * a[v][l])) +
                                            (b[u][l][n] * a[v][j]));
                        for (int w = 0; w < 2 && cubicF; ++w) {
                            cubic += ((t3[u][v][w] * a[u][j]) * a[v][l]) * a[w][n];
                        }
                    }
                }
                third[j][l][n] = Checked(cubic);
            }
        }
    }
    // The old first rows must move down before the new ones overwrite them.
    jet.second[1] = jet.second[0];
    jet.third[1] = jet.third[0];
    jet.second[0] = second;
    jet.third[0] = third;
    jet.jacobian = JacobianTimes(s, jet.jacobian);
}

Extended FoldCoefficient(const CycleJet& jet, std::array<Extended, 2>& orientation) {
    Eigenvectors e = EigenvectorsOf(jet.jacobian, Complex{1});
    // An orientation of (0, 0) gives a product of 0, so q keeps the sign NullVector gave it; a
    // curve can start that way.
    if ((e.q[0].real() * orientation[0]) + (e.q[1].real() * orientation[1]) < 0) {
        // p turns with q to keep <p, q> = 1. B(q, q) does not change under the turn but p does, so
        // the coefficient changes sign.
        for (Complex& x : e.q) x = -x;
        for (Complex& x : e.p) x = -x;
    }
    orientation = {e.q[0].real(), e.q[1].real()};
    return CheckedReal(Dot(e.p, B(jet, e.q, e.q)) / Extended{2});
}

Extended FlipCoefficient(const CycleJet& jet) {
    const Eigenvectors e = EigenvectorsOf(jet.jacobian, Complex{-1});
    const Vector bqq = B(jet, e.q, e.q);
    const Complex cubic = Dot(e.p, C(jet, e.q, e.q, e.q)) / Extended{6};
    const Complex quadratic =
        Dot(e.p, B(jet, e.q, SolveShifted(jet.jacobian, Complex{1}, bqq))) / Extended{2};
    return CheckedReal(cubic + quadratic);
}

Extended NeimarkSackerCoefficient(const CycleJet& jet) {
    const CycleMatrix& m = jet.jacobian;
    const Complex mu = RotationOf(m);
    const Eigenvectors e = EigenvectorsOf(m, mu);
    const Vector qBar{std::conj(e.q[0]), std::conj(e.q[1])};
    // The last solve fails when μ² is itself a multiplier, as for θ = 120°, where μ² = conj(μ). A
    // common phase on q and p cancels in each term, so the result does not depend on the one
    // NullVector gives.
    const Complex sum =
        (Dot(e.p, C(jet, e.q, e.q, qBar)) +
         (Extended{2} * Dot(e.p, B(jet, e.q, SolveShifted(m, Complex{1}, B(jet, e.q, qBar)))))) +
        Dot(e.p, B(jet, qBar, SolveShifted(m, mu * mu, B(jet, e.q, e.q))));
    return CheckedReal((std::conj(mu) * sum) / Extended{2});
}

}  // namespace orbitscope
