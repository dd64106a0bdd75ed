/*
 * Turns a cycle's Jacobian product into its two eigenvalues, then into a verdict that reads the
 * first alone and so needs them sorted by modulus.
 */
#include "engine/CycleSolver.h"

namespace orbitscope {

std::array<Multiplier, 2> MultipliersOf(const CycleMatrix& m) {
    const Extended half = (m.a + m.d) / 2;
    const Extended determinant = Determinant(m);
    const Extended discriminant = (half * half) - determinant;
    std::array<Multiplier, 2> mu;
    if (discriminant < 0) {
        const Extended im = std::sqrt(-discriminant);
        mu = {Multiplier{half, im}, Multiplier{half, -im}};
    } else {
        // The root of larger modulus first, without cancellation; the other from the product.
        const Extended larger = half + std::copysign(std::sqrt(discriminant), half);
        // The larger root is 0 only when both are. Trace 5 and determinant 6 give 2.5 + 0.5 = 3,
        // then 6 / 3 = 2.
        const Extended smaller = larger != 0 ? determinant / larger : 0;
        mu = {Multiplier{larger, 0}, Multiplier{smaller, 0}};
    }
    if (mu[1].Modulus() > mu[0].Modulus()) std::swap(mu[0], mu[1]);
    return mu;
}

Stability StabilityOf(const std::array<Multiplier, 2>& multipliers) {
    const Extended modulus = multipliers[0].Modulus();
    // A NaN modulus fails both comparisons and ends as Unstable.
    return modulus < 1 - kCycleNeutral    ? Stability::Stable
           : modulus <= 1 + kCycleNeutral ? Stability::Neutral
                                          : Stability::Unstable;
}

}  // namespace orbitscope
