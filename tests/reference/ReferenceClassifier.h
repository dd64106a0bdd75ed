// The classifier as it stood before its loop was rebuilt for speed: the reference the engine's
// classifier must match cell for cell (verdicts, points, lines, errors and the window it
// leaves).
#pragma once

#include "engine/EngineState.h"
#include "engine/Equations.h"
#include "platform/Form.h"

namespace orbitscope::reference {

inline constexpr unsigned kMaxIterations = 1000;

void ClassifyOrbit(EngineState& state, OrbitInputs& inputs, Extended a2, Extended a1,
                   ResultsList& memo, PointSeries& series);

}  // namespace orbitscope::reference
