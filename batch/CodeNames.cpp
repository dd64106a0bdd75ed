/*
 * Turns one cell's byte into the Russian text a replay prints, with the map's kind choosing which
 * meaning the byte has.
 */
#include "batch/CodeNames.h"

#include <iterator>

#include "engine/Regime.h"
#include "modes/ProvedCycleMap.h"

namespace orbitscope {

std::string CodeName(MapKind kind, std::uint8_t code) {
    if (code == kNotComputedCode) return "не посчитана";
    if (kind == MapKind::Regimes) {
        return code < kRegimes.size() ? "«" + std::string(kRegimes[code].name) + "»"
                                      : "код " + std::to_string(code);
    }
    // The code indexes this list, so the order of the names matters: 2 gives «притягивающий»,
    // while 5 is past the end and gives «код 5».
    if (kind == MapKind::Proved) {
        constexpr const char* kProofNames[] = {"без цикла", "не доказан", "притягивающий", "седло",
                                               "отталкивающий"};
        return code < std::size(kProofNames) ? "«" + std::string(kProofNames[code]) + "»"
                                             : "код " + std::to_string(code);
    }
    // Other kinds are read as periods: 3 gives «период 3».
    switch (code) {
        case kNoPeriodCode:
            return "без периода";
        case kDivergesCode:
            return "расходится";
        default:
            return "период " + std::to_string(code);
    }
}

}  // namespace orbitscope
