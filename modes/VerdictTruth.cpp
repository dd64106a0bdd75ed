/*
 * Compares a verdict code with a true-period code and sorts any contradiction by kind.
 */
#include "modes/VerdictTruth.h"

#include "engine/Verdict.h"
#include "modes/TruePeriodMap.h"

namespace orbitscope {

std::optional<Disagreement> DisagreementOf(std::int8_t verdict, std::uint8_t period) {
    if (verdict < 0 || verdict >= kVerdictCount || period == kNotComputedCode) return std::nullopt;
    const Verdict v = static_cast<Verdict>(verdict);
    const bool cycle = period != kNoPeriodCode && period != kDivergesCode;
    // Zero means the verdict names no period. A verdict naming 3 gives OtherPeriod against code 6,
    // and NoCycle against kNoPeriodCode or kDivergesCode.
    const unsigned named = v == Verdict::Converging ? 1 : InfoOf(v).period;
    if (named != 0) {
        if (!cycle) return Disagreement::NoCycle;
        if (named != period) return Disagreement::OtherPeriod;
        return std::nullopt;
    }
    if (v == Verdict::Chaotic && cycle) return Disagreement::ChaosOverCycle;
    return std::nullopt;
}

}  // namespace orbitscope
