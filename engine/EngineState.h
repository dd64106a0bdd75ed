// The orbit engine's state: parameters, tolerances, the window of the ten newest iterates
// and the flag that keeps the classifier out of the results list. It lives as long as the
// program and is never reset; each run overwrites what it uses.
#pragma once

#include <array>
#include <cstdint>

#include "engine/VerdictLimits.h"
#include "platform/Extended.h"

namespace orbitscope {

struct EngineState {
    Extended A1 = 0;
    Extended A2 = 0;
    Extended Eps = 0;
    Extended Zero = 0;
    std::array<Extended, kWindowLength> History{};  // History[0] oldest, History[9] newest
    std::uint8_t MemoSilent = 1;
};

}  // namespace orbitscope
