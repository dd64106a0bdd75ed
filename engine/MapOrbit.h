// The map (x(n), x(n-1)) -> (x(n+1), x(n)) of one equation at fixed parameters, carried in
// full Extended precision. The analyses beside the verdict follow it; the classifier follows
// the recurrence as its window hands it values rounded to double.
#pragma once

#include <cmath>
#include <stdexcept>

#include "engine/Equations.h"
#include "engine/VerdictLimits.h"

namespace orbitscope {

struct MapParameters {
    int equation = 0;  // an index of the equation table
    Extended A1 = 0;
    Extended A2 = 0;
    Extended coefficient = 0;  // a11 or a22, for an equation that has one
};

// A point of the plane the map acts on.
struct MapPoint {
    Extended current = 0;   // x(n)
    Extended previous = 0;  // x(n-1)
};

// The parameters at (a1, a2) with the coefficient from its box, and the start (x(1), x(0)).
MapParameters ParametersOf(OrbitInputs& inputs, Extended a1, Extended a2);
MapPoint StartOf(OrbitInputs& inputs);

template <int k>
MapPoint StepMap(const MapParameters& m, MapPoint z) {
    return {kEquations[k].next(m.A1, m.A2, m.coefficient, z.previous, z.current), z.current};
}

template <int k>
Slopes SlopesAt(const MapParameters& m, MapPoint z) {
    return kEquations[k].slopes(m.A1, m.A2, m.coefficient, z.previous, z.current);
}

template <int k>
Sensitivities SensitivitiesAt(const MapParameters& m, MapPoint z) {
    return kEquations[k].sensitivities(m.A1, m.A2, m.coefficient, z.previous, z.current);
}

template <int k>
ThirdDerivatives ThirdDerivativesAt(const MapParameters& m, MapPoint z) {
    return kEquations[k].thirdDerivatives(m.A1, m.A2, m.coefficient, z.previous, z.current);
}

// The bound past which an orbit counts as diverging, as for the verdicts.
inline bool Escaped(MapPoint z) {
    return !(std::fabs(z.current) <= Extended{kDivergenceBound});
}

// Calls f with the equation known at compile time; an index outside the table is refused.
template <class F>
void WithMap(const MapParameters& m, F&& f) {
    WithEquation(m.equation, [&](auto equation) {
        if constexpr (decltype(equation)::value == kNoEquation) {
            throw std::out_of_range("no equation has the index " + std::to_string(m.equation));
        } else {
            f(equation);
        }
    });
}

}  // namespace orbitscope
