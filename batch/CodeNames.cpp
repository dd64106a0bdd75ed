#include "batch/CodeNames.h"

#include "engine/Regime.h"
#include "modes/TruePeriodMap.h"

namespace orbitscope {

std::string CodeName(MapKind kind, std::uint8_t code) {
    if (code == kNotComputedCode) return "не посчитана";
    if (kind == MapKind::Regimes) {
        return code < kRegimes.size() ? "«" + std::string(kRegimes[code].name) + "»"
                                      : "код " + std::to_string(code);
    }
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
