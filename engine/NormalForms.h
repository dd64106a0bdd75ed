// The normal-form coefficients that decide a cycle's bifurcation: the fold's quadratic
// coefficient, the flip's cubic coefficient and the Neimark–Sacker first Lyapunov coefficient,
// from the exact second and third derivatives of the p-th iterate at a point of the cycle.
#pragma once

#include <array>
#include <complex>

#include "engine/CycleSolver.h"
#include "engine/MapOrbit.h"

namespace orbitscope {

// The p-th iterate G of the map at a point, to third order; index 0 is x(n), 1 is x(n-1).
struct CycleJet {
    CycleMatrix jacobian;  // dG
    std::array<std::array<std::array<Extended, 2>, 2>, 2>
        second{};  // second[i][j][l] = d2G_i/dz_j dz_l
    std::array<std::array<std::array<std::array<Extended, 2>, 2>, 2>, 2> third{};
    // Whether each step's Jacobian determinant, -dF/dx(n-1), is the same at every point: then
    // so is the iterate's, and a Neimark–Sacker curve of it is a whole region of rotations.
    bool constantDeterminant = true;
};

// One step of the map, (x(n), x(n-1)) -> (F, x(n)), composed after `jet`: the chain rule to
// third order.
void ComposeStep(CycleJet& jet, const Slopes& s, const Sensitivities& q, const ThirdDerivatives& t);

template <int k>
CycleJet JetAround(const MapParameters& map, MapPoint z, unsigned p) {
    CycleJet jet;
    for (unsigned i = 0; i < p; ++i) {
        ComposeStep(jet, SlopesAt<k>(map, z), SensitivitiesAt<k>(map, z),
                    ThirdDerivativesAt<k>(map, z));
        z = StepMap<k>(map, z);
    }
    return jet;
}

using Complex = std::complex<Extended>;
using ComplexVector = std::array<Complex, 2>;

// A unit eigenvector of `m` for the eigenvalue mu (conj(q) · q = 1).
ComplexVector EigenvectorOf(const CycleMatrix& m, Complex mu);
// The multiplier e^(iθ), θ in [0, π], of a product on a Neimark–Sacker curve: 2 cos θ = tr M.
Complex RotationOf(const CycleMatrix& m);

// Each coefficient with the eigenvector q of unit length and <p, q> = 1. The fold's sign follows
// q's orientation: q is turned to have a non-negative product with `orientation` and written
// back there, so that along a curve the sign changes only where the coefficient passes 0.
Extended FoldCoefficient(const CycleJet& jet, std::array<Extended, 2>& orientation);
// Positive: supercritical, a stable doubled cycle is born.
Extended FlipCoefficient(const CycleJet& jet);
// Negative: supercritical, a stable invariant circle is born; of radius |w| = sqrt(−α / l1) in
// x = x* + w q + conj(w q), where the multipliers' modulus is 1 + α.
Extended NeimarkSackerCoefficient(const CycleJet& jet);

}  // namespace orbitscope
