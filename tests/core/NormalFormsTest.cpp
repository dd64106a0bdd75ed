// The equations' exact second and third derivatives against finite differences of their
// formulas, the iterate's jet against differences of its own lower orders, and the normal-form
// coefficients against the same coefficients of a jet from differences and against closed forms.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/NormalForms.h"

namespace orbitscope {
namespace {

constexpr int kTest = 0, kControl1 = 1, kControl2 = 2, kControl3 = 3;

// Where the derivatives are compared: one map, one point.
struct At {
    MapParameters map;
    MapPoint z;
};

const std::vector<At>& Points() {
    static const std::vector<At> points{
        {{kTest, -0.7L, 1.3L, 0}, {0.4L, -0.3L}},
        {{kControl1, -1.5L, 3.2L, 0}, {0.6L, 0.1L}},
        {{kControl2, -0.8L, 1.1L, 0.9L}, {-0.35L, 0.45L}},
        {{kControl3, 0.6L, -0.4L, 1.2L}, {0.3L, -0.7L}},
    };
    return points;
}

Extended Relative(Extended got, Extended expected, Extended scale) {
    return std::fabs(got - expected) / std::max<Extended>(scale, 1);
}

// F at z displaced by (dc, dp).
Extended FAt(const At& at, Extended dc, Extended dp) {
    const Equation& e = kEquations[at.map.equation];
    return e.formula(at.map.A1, at.map.A2, at.map.coefficient, at.z.previous + dp,
                     at.z.current + dc);
}

TEST(EquationDerivatives, SecondAndThirdMatchDifferencesOfTheFormula) {
    for (const At& at : Points()) {
        SCOPED_TRACE(kEquations[at.map.equation].batchName);
        const Equation& e = kEquations[at.map.equation];
        const Sensitivities s =
            e.sensitivities(at.map.A1, at.map.A2, at.map.coefficient, at.z.previous, at.z.current);
        const ThirdDerivatives t = e.thirdDerivatives(at.map.A1, at.map.A2, at.map.coefficient,
                                                      at.z.previous, at.z.current);
        // The mixed central differences of a quadratic are exact up to rounding.
        const Extended h = 1e-3L;
        const auto second = [&](int i, int j) {
            const Extended ci = i == 0 ? h : 0, pi = i == 1 ? h : 0;
            const Extended cj = j == 0 ? h : 0, pj = j == 1 ? h : 0;
            return (FAt(at, ci + cj, pi + pj) - FAt(at, ci - cj, pi - pj) -
                    FAt(at, cj - ci, pj - pi) + FAt(at, -ci - cj, -pi - pj)) /
                   (4 * h * h);
        };
        EXPECT_LE(Relative(s.byCurrent.dCurrent, second(0, 0), 1), 1e-9L);
        EXPECT_LE(Relative(s.byCurrent.dPrevious, second(0, 1), 1), 1e-9L);
        EXPECT_LE(Relative(s.byPrevious.dCurrent, second(1, 0), 1), 1e-9L);
        EXPECT_LE(Relative(s.byPrevious.dPrevious, second(1, 1), 1), 1e-9L);
        // Third differences along each direction and the mixed ones.
        const auto third = [&](Extended uc, Extended up) {
            return (FAt(at, 3 * uc * h / 2, 3 * up * h / 2) - 3 * FAt(at, uc * h / 2, up * h / 2) +
                    3 * FAt(at, -uc * h / 2, -up * h / 2) -
                    FAt(at, -3 * uc * h / 2, -3 * up * h / 2)) /
                   (h * h * h);
        };
        // d3F along (uc, up) is the symmetric form on it three times.
        for (const auto& [uc, up] :
             {std::pair<Extended, Extended>{1, 0}, {0, 1}, {1, 1}, {1, -2}}) {
            const Extended form =
                (t.byCurrent3 * uc * uc * uc) + (3 * t.byCurrent2Previous * uc * uc * up) +
                (3 * t.byCurrentPrevious2 * uc * up * up) + (t.byPrevious3 * up * up * up);
            EXPECT_LE(Relative(form, third(uc, up), 1), 1e-6L) << uc << ", " << up;
        }
    }
}

struct JetCase {
    At at;
    unsigned period;
};

// The jet at z displaced along one coordinate.
template <int k>
CycleJet JetShifted(const JetCase& c, int coordinate, Extended h) {
    MapPoint z = c.at.z;
    (coordinate == 0 ? z.current : z.previous) += h;
    return JetAround<k>(c.at.map, z, c.period);
}

std::array<std::array<Extended, 2>, 2> RowsOf(const CycleMatrix& m) {
    return {{{m.a, m.b}, {m.c, m.d}}};
}

// The jet's second and third orders from central differences of its first and second.
template <int k>
CycleJet DifferencedJet(const JetCase& c) {
    CycleJet jet = JetAround<k>(c.at.map, c.at.z, c.period);
    const Extended h = 1e-7L;
    for (int n = 0; n < 2; ++n) {
        const CycleJet up = JetShifted<k>(c, n, h), down = JetShifted<k>(c, n, -h);
        const auto a = RowsOf(up.jacobian), b = RowsOf(down.jacobian);
        for (int i = 0; i < 2; ++i) {
            for (int j = 0; j < 2; ++j) {
                jet.second[i][j][n] = (a[i][j] - b[i][j]) / (2 * h);
                for (int l = 0; l < 2; ++l) {
                    jet.third[i][j][l][n] = (up.second[i][j][l] - down.second[i][j][l]) / (2 * h);
                }
            }
        }
    }
    return jet;
}

const std::vector<JetCase>& JetCases() {
    static const std::vector<JetCase> cases{
        {Points()[1], 3}, {Points()[2], 4}, {Points()[3], 5}, {Points()[3], 1}};
    return cases;
}

template <class F>
void ForEachJetCase(F&& f) {
    for (const JetCase& c : JetCases()) {
        SCOPED_TRACE(std::string(kEquations[c.at.map.equation].batchName) +
                     " p = " + std::to_string(c.period));
        WithMap(c.at.map, [&](auto equation) { f(c, equation); });
    }
}

TEST(CycleJet, HigherOrdersAreTheDerivativesOfTheLowerOnes) {
    ForEachJetCase([](const JetCase& c, auto equation) {
        constexpr int k = decltype(equation)::value;
        const CycleJet exact = JetAround<k>(c.at.map, c.at.z, c.period);
        const CycleJet differenced = DifferencedJet<k>(c);
        Extended scale = 1;
        for (const auto& plane : exact.third) {
            for (const auto& row : plane) {
                for (const auto& column : row) {
                    for (const Extended x : column) scale = std::max(scale, std::fabs(x));
                }
            }
        }
        for (int i = 0; i < 2; ++i) {
            for (int j = 0; j < 2; ++j) {
                for (int l = 0; l < 2; ++l) {
                    EXPECT_LE(Relative(exact.second[i][j][l], differenced.second[i][j][l], scale),
                              1e-8L);
                    for (int n = 0; n < 2; ++n) {
                        EXPECT_LE(
                            Relative(exact.third[i][j][l][n], differenced.third[i][j][l][n], scale),
                            1e-8L);
                    }
                }
            }
        }
        // Only control equation 3's determinant, -(2 a22 x(n-1) + a1), depends on the point.
        EXPECT_EQ(exact.constantDeterminant, c.at.map.equation != kControl3);
    });
}

// The coefficients' formulas read the jet only at the multiplier; at a general point the
// product's eigenvalues are not 1, −1 or on the circle, so the product is replaced by one that
// has them while the higher orders stay the iterate's.
TEST(NormalFormCoefficients, AgreeWithThoseOfTheDifferencedJet) {
    ForEachJetCase([](const JetCase& c, auto equation) {
        constexpr int k = decltype(equation)::value;
        CycleJet exact = JetAround<k>(c.at.map, c.at.z, c.period);
        CycleJet differenced = DifferencedJet<k>(c);
        const std::vector<CycleMatrix> products{{1.5L, -0.5L, 1, 0},  // multipliers 1 and 0,5
                                                {-0.5L, 0.5L, 1, 0},  // −1 and 0,5
                                                {0.6L, -1, 1, 0}};    // e^(±iθ), 2 cos θ = 0,6
        for (std::size_t m = 0; m < products.size(); ++m) {
            exact.jacobian = differenced.jacobian = products[m];
            std::array<Extended, 2> o1{1, 0}, o2{1, 0};
            const Extended got = m == 0   ? FoldCoefficient(exact, o1)
                                 : m == 1 ? FlipCoefficient(exact)
                                          : NeimarkSackerCoefficient(exact);
            const Extended expected = m == 0   ? FoldCoefficient(differenced, o2)
                                      : m == 1 ? FlipCoefficient(differenced)
                                               : NeimarkSackerCoefficient(differenced);
            EXPECT_LE(std::fabs(got - expected), 1e-8L * std::max<Extended>(std::fabs(got), 1))
                << "product " << m;
        }
    });
}

// Kuznetsov's first Lyapunov coefficient of a planar map in its complex coordinate w,
// w -> μ w + Σ g_ij w^i conj(w)^j / (i! j!), an independent form of the same number.
Extended LyapunovFromComplexCoordinate(const CycleJet& jet) {
    const Complex mu = RotationOf(jet.jacobian);
    const ComplexVector q = EigenvectorOf(jet.jacobian, mu);
    const CycleMatrix& m = jet.jacobian;
    // p with Mᵀ p = conj(μ) p and conj(p) · q = 1.
    ComplexVector p{Complex{m.c}, std::conj(mu) - m.a};
    const Complex s = (std::conj(p[0]) * q[0]) + (std::conj(p[1]) * q[1]);
    for (Complex& x : p) x /= std::conj(s);
    const ComplexVector qBar{std::conj(q[0]), std::conj(q[1])};
    const auto b = [&](const ComplexVector& u, const ComplexVector& v) {
        Complex sum = 0;
        for (int i = 0; i < 2; ++i) {
            for (int j = 0; j < 2; ++j) {
                for (int l = 0; l < 2; ++l)
                    sum += std::conj(p[i]) * jet.second[i][j][l] * u[j] * v[l];
            }
        }
        return sum;
    };
    Complex g21 = 0;
    for (int i = 0; i < 2; ++i) {
        for (int j = 0; j < 2; ++j) {
            for (int l = 0; l < 2; ++l) {
                for (int n = 0; n < 2; ++n) {
                    g21 += std::conj(p[i]) * jet.third[i][j][l][n] * q[j] * q[l] * qBar[n];
                }
            }
        }
    }
    const Complex g20 = b(q, q), g11 = b(q, qBar), g02 = b(qBar, qBar);
    const Complex one{1};
    return (std::conj(mu) * g21 / Extended{2}).real() -
           ((one - (Extended{2} * mu)) * std::conj(mu * mu) / (Extended{2} * (one - mu)) * g20 *
            g11)
               .real() -
           (std::norm(g11) / 2) - (std::norm(g02) / 4);
}

TEST(NormalFormCoefficients, LyapunovCoefficientAgreesWithTheComplexCoordinateForm) {
    ForEachJetCase([](const JetCase& c, auto equation) {
        constexpr int k = decltype(equation)::value;
        CycleJet jet = JetAround<k>(c.at.map, c.at.z, c.period);
        for (const Extended trace : {0.6L, -1.3L, 1.7L}) {
            jet.jacobian = {trace, -1, 1, 0};
            const Extended expected = LyapunovFromComplexCoordinate(jet);
            EXPECT_LE(std::fabs(NeimarkSackerCoefficient(jet) - expected),
                      1e-12L * std::max<Extended>(std::fabs(expected), 1))
                << "trace " << static_cast<double>(trace);
        }
    });
}

// The logistic map x -> r x (1 − x) is control equation 1 at a1 = −r, a2 = r, f'' = −2r. Embedded
// as (x, y) -> (f(x), x), a cycle whose one-dimensional iterate g = f^p has g' = −1 has the
// eigenvector q ∝ (1, −(f^(p−1))'(x₀)) of unit length and p = (1 / q₁, 0), so that its cubic
// coefficient is q₁² (g'''/6 + g''²/4): at r = 3 the fixed point 2/3, q₁² = 1/2, gives
// f''²/8; at r = 1 + √6 the 2-cycle. The fold of x -> x + x² (a1 = a2 = 1) at 0 has
// q = (1, 1)/√2, p = (√2, 0) and a = f'' q₁² p₁ / 2 = 1/√2.
TEST(NormalFormCoefficients, ClosedFormsOfTheLogisticMap) {
    const CycleJet flip = JetAround<kControl1>({kControl1, -3, 3, 0}, {2.0L / 3, 2.0L / 3}, 1);
    EXPECT_NEAR(static_cast<double>(FlipCoefficient(flip)), 36.0 / 8, 1e-15);

    const Extended r = 1 + std::sqrt(6.0L);
    const Extended x0 = (r + 1 + std::sqrt((r - 3) * (r + 1))) / (2 * r);
    const Extended x1 = r * x0 * (1 - x0);
    const auto slope = [&](Extended x) { return r * (1 - 2 * x); };
    const Extended f2 = -2 * r;
    const Extended g2 = (f2 * slope(x0) * slope(x0)) + (slope(x1) * f2);
    const Extended g3 = 3 * f2 * f2 * slope(x0);
    const Extended q1Squared = 1 / (1 + (slope(x0) * slope(x0)));
    const Extended expected = q1Squared * ((g3 / 6) + (g2 * g2 / 4));
    const CycleJet twoCycle = JetAround<kControl1>({kControl1, -r, r, 0}, {x0, x1}, 2);
    ASSERT_NEAR(static_cast<double>(slope(x0) * slope(x1)), -1, 1e-15);
    EXPECT_LE(std::fabs(FlipCoefficient(twoCycle) - expected), 1e-12L * expected);
    EXPECT_GT(expected, 0);

    std::array<Extended, 2> orientation{1, 1};
    const CycleJet fold = JetAround<kControl1>({kControl1, 1, 1, 0}, {0, 0}, 1);
    EXPECT_NEAR(static_cast<double>(FoldCoefficient(fold, orientation)), 1 / std::sqrt(2.0), 1e-15);
    // Turned the other way, the fold's coefficient changes sign with q.
    orientation = {-1, -1};
    EXPECT_NEAR(static_cast<double>(FoldCoefficient(fold, orientation)), -1 / std::sqrt(2.0),
                1e-15);
    EXPECT_LT(orientation[0], 0);
}

}  // namespace
}  // namespace orbitscope
