/*
 * Turns the form's boxes into the parameters and start point that the analyses follow.
 */
#include "engine/MapOrbit.h"

namespace orbitscope {

MapParameters ParametersOf(OrbitInputs& inputs, Extended a1, Extended a2) {
    MapParameters m{inputs.equation, a1, a2, 0};
    if (IsEquation(inputs.equation) && kEquations[inputs.equation].coefficientBox) {
        m.coefficient = inputs.coefficient.Value();
    }
    return m;
}

MapPoint StartOf(OrbitInputs& inputs) {
    // λ0 is converted first, so its error wins when both texts are bad.
    const Extended x0 = inputs.lambda0.Value();
    return {inputs.lambda1.Value(), x0};
}

}  // namespace orbitscope
