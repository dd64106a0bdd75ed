// All the state a run reads and writes: the engine's and the sweep values the Start command
// stores. One instance lives as long as the program; nothing is reset between runs.
#pragma once

#include "engine/EngineState.h"

namespace orbitscope {

struct SweepValues {
    double A1From = 0;
    double A1To = 0;
    double A2From = 0;
    double A2To = 0;
    double Step = 0;
};

struct ComputationState {
    EngineState engine;
    SweepValues sweep;
};

}  // namespace orbitscope
